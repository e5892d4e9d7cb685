// SPDX-License-Identifier: MIT
// Drawing primitives on a Surface: filled rectangles and one-pixel lines.
//
// Every operation is clipped to a list of disjoint rectangles (a Region's
// Rects(), or a single rectangle) and always to the surface itself, so no
// input can write outside the buffer. Coordinates are the surface's own.
// The stretched and plain copies live in Stretch.h.
#pragma once

#include <span>

#include "gfx/Surface.h"
#include "os2def.h"

namespace pm::raster {

using Clip = std::span<const RECTL>;

// Lines refuse coordinates beyond this, which keeps their arithmetic exact
// in 64 bits; the presentation space applies the same limit to everything.
inline constexpr LONG kCoordinateLimit = (LONG{1} << 27) - 1;

inline bool WithinCoordinateLimit(POINTL p) {
  return p.x >= -kCoordinateLimit && p.x <= kCoordinateLimit && p.y >= -kCoordinateLimit && p.y <= kCoordinateLimit;
}

void FillRect(Surface &dst, Clip clip, const RECTL &rect, Pixel color);

// Both end points are drawn. Horizontal and vertical lines are filled
// spans; others follow Bresenham, from the end with the lower major
// coordinate, so A to B and B to A cover the same pixels.
// False, drawing nothing, when a point is beyond kCoordinateLimit.
bool DrawLine(Surface &dst, Clip clip, POINTL a, POINTL b, Pixel color);

}  // namespace pm::raster
