// SPDX-License-Identifier: MIT
// The one place where the platform's coordinates (origin at the lower-left,
// y up, rectangles exclusive at the upper-right) meet X's (origin at the
// upper-left, y down, a corner and a size). A pixel row y counted from the
// bottom is row height - 1 - y counted from the top.
#pragma once

#include "drivers/x11/XRect.h"
#include "gfx/Rect.h"
#include "os2def.h"

namespace pm::x11 {

// `r` in an area `height` tall (the screen, or a surface), in X's terms.
inline XRect ToX(const RECTL &r, int height) {
  return {r.xLeft, height - r.yTop, static_cast<int>(RectWidth(r)), static_cast<int>(RectHeight(r))};
}

inline RECTL FromX(const XRect &r, int height) { return {r.x, height - (r.y + r.height), r.x + r.width, height - r.y}; }

inline POINTL PointFromX(int x, int y, int height) { return {x, height - 1 - y}; }
inline XPos PointToX(POINTL p, int height) { return {p.x, height - 1 - p.y}; }

inline XRect Intersect(const XRect &a, const XRect &b) {
  const int left = a.x > b.x ? a.x : b.x;
  const int top = a.y > b.y ? a.y : b.y;
  const int right = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
  const int bottom = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace pm::x11
