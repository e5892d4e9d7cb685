// SPDX-License-Identifier: MIT
// The X server's answer to SYNC's ListSystemCounters, which the driver reads
// to time its pointer checks: whatever the count and the names' lengths
// tell, a counter is found only by a name that lies inside the answer.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "drivers/x11/PointerCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t count = 0;
  std::memcpy(&count, data, 4);
  const std::span<const std::uint8_t> list(data + 4, size - 4);
  constexpr std::string_view kName = "SERVERTIME";
  const auto found = pm::x11::FindSystemCounter(list, count, kName);
  if (found) {
    const auto *text = reinterpret_cast<const char *>(list.data());
    FUZZ_CHECK(std::string_view(text, list.size()).find(kName) != std::string_view::npos);
    FUZZ_CHECK(count > 0);
  }
  return 0;
}
