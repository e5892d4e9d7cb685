// SPDX-License-Identifier: MIT
#include "drivers/x11/FrameExtents.h"

#include <algorithm>

#include "drivers/x11/Coordinates.h"

namespace pm::x11 {

namespace {

// Turns a window manager's frame into four margins and fits windows into areas with plain
// rectangle arithmetic, keeping no state. The margins come either from published numbers or from
// measuring two rectangles, and both ways refuse a side outside 0 to kLargestExtent. Inside then
// takes the margins off an area, and KeptIn finds the smallest move that brings a window into one
// of several areas.
bool Plausible(const FrameExtents &e) {
  for (const int side : {e.left, e.right, e.top, e.bottom}) {
    if (side < 0 || side > kLargestExtent) return false;
  }
  return true;
}

}  // namespace

std::optional<FrameExtents> ExtentsFromWords(std::span<const std::uint32_t> words) {
  if (words.size() != 4) return std::nullopt;
  for (const std::uint32_t w : words) {
    // Compared while still unsigned, since a huge word could turn negative in the cast to int.
    if (w > kLargestExtent) return std::nullopt;
  }
  return FrameExtents{static_cast<int>(words[0]), static_cast<int>(words[1]), static_cast<int>(words[2]),
                      static_cast<int>(words[3])};
}

std::optional<FrameExtents> ExtentsOfFrame(const XRect &outer, const XRect &inside) {
  // An outer frame at (100, 100) of 810 by 630 around an inside at (105, 125) of 800 by 600 gives
  // left 5, right 5, top 25, bottom 5. An inside that sticks out makes a side negative, which
  // Plausible refuses.
  const FrameExtents e{inside.x - outer.x, outer.x + outer.width - (inside.x + inside.width), inside.y - outer.y,
                       outer.y + outer.height - (inside.y + inside.height)};
  if (!Plausible(e)) return std::nullopt;
  return e;
}

XRect Inside(const XRect &area, const FrameExtents &e) {
  const XRect in{area.x + e.left, area.y + e.top, area.width - e.left - e.right, area.height - e.top - e.bottom};
  return in.Empty() ? area : in;
}

std::optional<XPos> KeptIn(const XRect &window, std::span<const XRect> areas) {
  const XRect *best = nullptr;
  long long bestOverlap = 0;
  for (const XRect &a : areas) {
    const XRect common = Intersect(window, a);
    const long long overlap = static_cast<long long>(common.width) * common.height;
    // Strictly greater, so the earlier area wins a tie and one with no overlap is never chosen.
    if (overlap > bestOverlap) {
      best = &a;
      bestOverlap = overlap;
    }
  }
  // std::clamp needs its low bound not above its high one, which holds only when the window fits.
  // In an area from 0 to 1920, a window 300 wide at x 1800 moves to 1620.
  if (!best || window.width > best->width || window.height > best->height) return std::nullopt;
  const XPos at{std::clamp(window.x, best->x, best->x + best->width - window.width),
                std::clamp(window.y, best->y, best->y + best->height - window.height)};
  if (at.x == window.x && at.y == window.y) return std::nullopt;
  return at;
}

}  // namespace pm::x11
