// SPDX-License-Identifier: MIT
// Helpers on RECTL, the runtime's rectangle: the lower-left corner belongs to
// it, the upper-right one is the first pixel beyond it. Sizes are 64-bit so
// that no pair of LONG coordinates can overflow them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "os2def.h"

namespace pm {

inline std::int64_t RectWidth(const RECTL &r) { return std::int64_t{r.xRight} - r.xLeft; }
inline std::int64_t RectHeight(const RECTL &r) { return std::int64_t{r.yTop} - r.yBottom; }

// Inverted rectangles count as empty.
inline bool RectEmpty(const RECTL &r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// May be inverted (and so empty) when the two do not meet.
inline RECTL RectIntersection(const RECTL &a, const RECTL &b) {
  return {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
}

inline bool RectIntersects(const RECTL &a, const RECTL &b) { return !RectEmpty(RectIntersection(a, b)); }

inline bool RectContains(const RECTL &r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

inline bool RectsEqual(const RECTL &a, const RECTL &b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

}  // namespace pm
