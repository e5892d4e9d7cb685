// SPDX-License-Identifier: MIT
#include "core/win/MonitorPlacement.h"

#include <algorithm>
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
// it crossed; a window larger than the monitor keeps its left and top edges on it.
LONG Clamp(LONG at, LONG size, LONG lo, LONG hi, bool keepHigh) {
  if (std::int64_t{hi} - lo < size) return keepHigh ? hi - size : lo;
  return std::clamp<LONG>(at, lo, hi - size);
}

POINTL Into(const RECTL &monitor, LONG x, LONG y, LONG cx, LONG cy) {
  return {Clamp(x, cx, monitor.xLeft, monitor.xRight, false), Clamp(y, cy, monitor.yBottom, monitor.yTop, true)};
}

}  // namespace

std::optional<POINTL> PlaceOnAMonitor(const RECTL &frame, const std::vector<RECTL> &monitors, const RECTL &screen) {
  if (monitors.empty()) return std::nullopt;
  for (const RECTL &m : monitors)
    if (RectIntersects(frame, m)) return std::nullopt;
  const auto cx = static_cast<LONG>(RectWidth(frame));
  const auto cy = static_cast<LONG>(RectHeight(frame));
  if (RectIntersects(frame, screen)) {
    const RECTL &primary = monitors.front();
    return Into(primary, primary.xLeft + frame.xLeft - screen.xLeft, primary.yBottom + frame.yBottom - screen.yBottom,
                cx, cy);
  }
  const RECTL *nearest = &monitors.front();
  std::int64_t best = -1;
  for (const RECTL &m : monitors) {
    const std::int64_t dx = Gap(frame.xLeft, frame.xRight, m.xLeft, m.xRight);
    const std::int64_t dy = Gap(frame.yBottom, frame.yTop, m.yBottom, m.yTop);
    const std::int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = &m;
    }
  }
  return Into(*nearest, frame.xLeft, frame.yBottom, cx, cy);
}

}  // namespace pm
