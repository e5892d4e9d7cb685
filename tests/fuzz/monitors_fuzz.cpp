// SPDX-License-Identifier: MIT
// The X server's answer to RandR's GetMonitors, which the driver reads at
// every placement: whatever its words and the count it tells, the list is
// no longer than either allows and holds no empty monitor, nor one that
// reaches outside the root.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "drivers/x11/Monitors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t count = 0;
  std::memcpy(&count, data, 4);
  std::vector<std::uint32_t> words((size - 4) / 4);
  if (!words.empty()) std::memcpy(words.data(), data + 4, words.size() * 4);
  constexpr pm::x11::XRect kRoot{0, 0, 1920, 1080};
  const auto monitors = pm::x11::MonitorsFromAnswer(words, count, kRoot);
  FUZZ_CHECK(monitors.size() <= count && monitors.size() <= words.size() / 6);
  for (const auto &m : monitors) {
    FUZZ_CHECK(!m.Empty());
    FUZZ_CHECK(m.x >= 0 && m.y >= 0 && m.x + m.width <= kRoot.width && m.y + m.height <= kRoot.height);
  }
  return 0;
}
