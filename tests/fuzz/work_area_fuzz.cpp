// SPDX-License-Identifier: MIT
// The struts panels put on their windows and the window manager's
// _NET_WORKAREA, which the driver reads at every placement: whatever their
// words, each monitor keeps a work area, not empty and within the monitor.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "drivers/x11/WorkArea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using pm::x11::XRect;
  // The first four words, the manager's work area when the first byte is odd;
  // then the struts' words, each strut's count before its words.
  std::vector<std::uint32_t> words(size / 4);
  if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
  std::span<const std::uint32_t> rest(words);
  std::optional<XRect> managers;
  if (rest.size() >= 4 && (data[0] & 1) != 0) {
    managers = XRect{static_cast<int>(rest[0] % 70000) - 5000, static_cast<int>(rest[1] % 70000) - 5000,
                     static_cast<int>(rest[2] % 70000), static_cast<int>(rest[3] % 70000)};
  }
  if (rest.size() >= 4) rest = rest.subspan(4);
  std::vector<pm::x11::Strut> struts;
  while (!rest.empty()) {
    const std::size_t count = std::min<std::size_t>(rest[0] % 16, rest.size() - 1);
    if (const auto s = pm::x11::StrutFromWords(rest.subspan(1, count))) struts.push_back(*s);
    rest = rest.subspan(1 + count);
  }
  constexpr XRect kRoot{0, 0, 1824, 768};
  const std::vector<XRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
  const auto areas = pm::x11::WorkAreasOf(monitors, struts, managers, kRoot);
  FUZZ_CHECK(areas.size() == monitors.size());
  for (std::size_t i = 0; i < areas.size() && i < monitors.size(); ++i) {
    const XRect &a = areas[i], &m = monitors[i];
    FUZZ_CHECK(!a.Empty());
    FUZZ_CHECK(a.x >= m.x && a.y >= m.y && a.x + a.width <= m.x + m.width && a.y + a.height <= m.y + m.height);
  }
  return 0;
}
