// SPDX-License-Identifier: MIT
// The X server's resource database (RESOURCE_MANAGER), which any client can
// set, read for Xft.dpi: a value found is a positive number, and the scale
// it gives is 1 or 2.
#include "FuzzSupport.h"
#include "display/UiScale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto dpi = pm::XftDpi(fuzz::AsText(data, size));
  FUZZ_CHECK(!dpi || *dpi > 0);
  const int scale = pm::UiScaleFor(std::nullopt, dpi);
  FUZZ_CHECK(scale == 1 || scale == 2);
  FUZZ_CHECK(scale == 1 || *dpi >= 144);
  return 0;
}
