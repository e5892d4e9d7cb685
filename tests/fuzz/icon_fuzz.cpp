// SPDX-License-Identifier: MIT
// The icon resource: any bytes either decode to an icon or name a reason;
// an icon decoded is encoded to the same file, apart from the colour table,
// which the layout fixes and the decoder does not read.
#include <algorithm>
#include <span>
#include <variant>

#include "FuzzSupport.h"
#include "core/resource/IconFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pm::resource;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = DecodeIcon(bytes);
  if (const auto *error = std::get_if<IconError>(&decoded)) {
    FUZZ_CHECK(Describe(*error) != nullptr);
    return 0;
  }
  FUZZ_CHECK(size == kIconFileSize);
  const Icon &icon = std::get<Icon>(decoded);
  const IconFile encoded = EncodeIcon(icon);
  const auto again = DecodeIcon(encoded);
  FUZZ_CHECK(std::holds_alternative<Icon>(again) && std::get<Icon>(again) == icon);
  constexpr std::size_t kColours = 26, kRows = 32;
  FUZZ_CHECK(std::equal(bytes.begin(), bytes.begin() + kColours, encoded.begin()));
  FUZZ_CHECK(std::equal(bytes.begin() + kRows, bytes.end(), encoded.begin() + kRows));
  return 0;
}
