// SPDX-License-Identifier: MIT
#include "core/gpi/ScaledPaint.h"

#include "gfx/Surface.h"

namespace pm::look {

namespace {

// Rounded down, so that every pixel of a block finds the pixel it shows.
LONG FloorDiv(LONG v, LONG d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

}  // namespace

void PaintScaled(PresentationSpace &ps, LONG scale, LONG cx, LONG cy,
                 const std::function<void(PresentationSpace &)> &paint) {
  if (scale <= 1) {
    paint(ps);
    return;
  }
  if (cx <= 0 || cy <= 0) return;
  Surface small(cx, cy);
  PresentationSpace at1(&small);
  paint(at1);
  ps.StretchFrom(small, {0, 0, cx, cy}, ScaleUp({0, 0, cx, cy}, scale));
}

RECTL ScaleUp(const RECTL &r, LONG scale) {
  return {r.xLeft * scale, r.yBottom * scale, r.xRight * scale, r.yTop * scale};
}

POINTL ScaleDown(POINTL pt, LONG scale) {
  if (scale <= 1) return pt;
  return {FloorDiv(pt.x, scale), FloorDiv(pt.y, scale)};
}

}  // namespace pm::look
