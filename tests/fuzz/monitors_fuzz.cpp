// SPDX-License-Identifier: MIT
// The X server's answer to RandR's GetMonitors, which the driver reads at
// every placement: whatever its words and the count it tells, the list is
// no longer than either allows and holds no empty monitor.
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
  const auto monitors = pm::x11::MonitorsFromAnswer(words, count);
  FUZZ_CHECK(monitors.size() <= count && monitors.size() <= words.size() / 6);
  for (const auto &m : monitors) FUZZ_CHECK(!m.Empty());
  return 0;
}
