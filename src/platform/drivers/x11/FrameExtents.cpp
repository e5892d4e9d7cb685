// SPDX-License-Identifier: MIT
#include "drivers/x11/FrameExtents.h"

namespace pm::x11 {

namespace {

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
    if (w > kLargestExtent) return std::nullopt;
  }
  return FrameExtents{static_cast<int>(words[0]), static_cast<int>(words[1]), static_cast<int>(words[2]),
                      static_cast<int>(words[3])};
}

std::optional<FrameExtents> ExtentsOfFrame(const XRect &outer, const XRect &inside) {
  const FrameExtents e{inside.x - outer.x, outer.x + outer.width - (inside.x + inside.width), inside.y - outer.y,
                       outer.y + outer.height - (inside.y + inside.height)};
  if (!Plausible(e)) return std::nullopt;
  return e;
}

XRect Inside(const XRect &area, const FrameExtents &e) {
  const XRect in{area.x + e.left, area.y + e.top, area.width - e.left - e.right, area.height - e.top - e.bottom};
  return in.Empty() ? area : in;
}

}  // namespace pm::x11
