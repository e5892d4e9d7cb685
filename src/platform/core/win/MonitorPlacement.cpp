// SPDX-License-Identifier: MIT
#include "core/win/MonitorPlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "gfx/Rect.h"

namespace pm {

namespace {

// The gap between two spans on one axis, 0 when they meet.
std::int64_t Gap(LONG lo, LONG hi, LONG otherLo, LONG otherHi) {
  // Capped, so that its square cannot overflow.
  constexpr std::int64_t kFar = std::int64_t{1} << 30;
  if (hi <= otherLo) return std::min(std::int64_t{otherLo} - hi, kFar);
  if (otherHi <= lo) return std::min(std::int64_t{lo} - otherHi, kFar);
  return 0;
}

// Keeps `at` as it is where the window fits, else puts it against the edge
// it crossed; a window larger than the area keeps its left and top edges in it.
LONG Clamp(LONG at, LONG size, LONG lo, LONG hi, bool keepHigh) {
  if (std::int64_t{hi} - lo < size) return keepHigh ? hi - size : lo;
  return std::clamp<LONG>(at, lo, hi - size);
}

POINTL Into(const RECTL &area, LONG x, LONG y, LONG cx, LONG cy) {
  return {Clamp(x, cx, area.xLeft, area.xRight, false), Clamp(y, cy, area.yBottom, area.yTop, true)};
}

// The strips of `m` its panels reserve, left, right, bottom and top.
std::array<RECTL, 4> Reserved(const MonitorArea &m) {
  const RECTL &a = m.monitor, &w = m.work;
  return {RECTL{a.xLeft, a.yBottom, w.xLeft, a.yTop}, RECTL{w.xRight, a.yBottom, a.xRight, a.yTop},
          RECTL{a.xLeft, a.yBottom, a.xRight, w.yBottom}, RECTL{a.xLeft, w.yTop, a.xRight, a.yTop}};
}

// On one axis: a span that crosses a reserved strip keeps its distance from
// the monitor's edge it is near, from the work area's edge instead.
LONG Shift(LONG lo, LONG hi, bool crossesLow, bool crossesHigh, LONG monLo, LONG monHi, LONG workLo, LONG workHi) {
  if (crossesLow) return workLo + (lo - monLo);
  if (crossesHigh) return workHi - (monHi - hi) - (hi - lo);
  return lo;
}

std::optional<POINTL> OutOfPanels(const RECTL &frame, const MonitorArea &m, LONG cx, LONG cy) {
  const std::array<RECTL, 4> strips = Reserved(m);
  std::array<bool, 4> crosses{};
  bool any = false;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    crosses[i] = RectIntersects(frame, strips[i]);
    any = any || crosses[i];
  }
  if (!any) return std::nullopt;
  const RECTL &a = m.monitor, &w = m.work;
  const LONG x = Shift(frame.xLeft, frame.xRight, crosses[0], crosses[1], a.xLeft, a.xRight, w.xLeft, w.xRight);
  const LONG y = Shift(frame.yBottom, frame.yTop, crosses[2], crosses[3], a.yBottom, a.yTop, w.yBottom, w.yTop);
  return Into(w, x, y, cx, cy);
}

}  // namespace

std::vector<MonitorArea> MonitorAreas(const std::vector<RECTL> &monitors, const std::vector<RECTL> &workAreas) {
  std::vector<MonitorArea> out;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    RECTL work = monitors[i];
    if (i < workAreas.size()) {
      const RECTL &w = workAreas[i];
      const RECTL inside{std::max(w.xLeft, work.xLeft), std::max(w.yBottom, work.yBottom),
                         std::min(w.xRight, work.xRight), std::min(w.yTop, work.yTop)};
      if (inside.xLeft < inside.xRight && inside.yBottom < inside.yTop) work = inside;
    }
    out.push_back({monitors[i], work});
  }
  return out;
}

std::optional<POINTL> PlaceOnAMonitor(const RECTL &frame, const std::vector<MonitorArea> &monitors,
                                      const RECTL &screen) {
  if (monitors.empty()) return std::nullopt;
  const auto cx = static_cast<LONG>(RectWidth(frame));
  const auto cy = static_cast<LONG>(RectHeight(frame));
  bool seen = false;
  for (const MonitorArea &m : monitors) {
    if (!RectIntersects(frame, m.monitor)) continue;
    seen = true;
    if (const auto out = OutOfPanels(frame, m, cx, cy)) return out;
  }
  if (seen) return std::nullopt;
  if (RectIntersects(frame, screen)) {
    const RECTL &primary = monitors.front().work;
    return Into(primary, primary.xLeft + frame.xLeft - screen.xLeft, primary.yBottom + frame.yBottom - screen.yBottom,
                cx, cy);
  }
  const MonitorArea *nearest = &monitors.front();
  std::int64_t best = -1;
  for (const MonitorArea &m : monitors) {
    const std::int64_t dx = Gap(frame.xLeft, frame.xRight, m.monitor.xLeft, m.monitor.xRight);
    const std::int64_t dy = Gap(frame.yBottom, frame.yTop, m.monitor.yBottom, m.monitor.yTop);
    const std::int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = &m;
    }
  }
  return Into(nearest->work, frame.xLeft, frame.yBottom, cx, cy);
}

}  // namespace pm
