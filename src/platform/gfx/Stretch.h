// Copies between surfaces: nearest-neighbour stretch and the plain copy.
//
// The stretch maps the source rectangle [sx0, sx1) x [sy0, sy1) onto the
// target rectangle [tx0, tx1) x [ty0, ty1): target pixel t reads source
// pixel s0 + floor((t - t0) * sw / tw) in each direction, counted from the
// lower-left. Sampling from the left edge (not the centre) is what gives a
// 16-pixel source on 111 target pixels cells of 7, 7, ..., 7, 6: the
// magnifier's grid depends on it. Source pixels outside the source surface
// read black; empty or inverted rectangles draw nothing.
//
// It allocates nothing: the column map (or, enlarging by 4 or more, the run
// lengths) lives in a fixed buffer on the stack, built once a call, and
// each distinct target row is built once, then copied for the rows that
// repeat it. The two surfaces must be different objects.
#pragma once

#include "gfx/Raster.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm::raster {

void Stretch(Surface &dst, Clip clip, const RECTL &to, const Surface &src, const RECTL &from);

// `from` unscaled, its lower-left landing on `to`.
void CopyRect(Surface &dst, Clip clip, POINTL to, const Surface &src, const RECTL &from);

}  // namespace pm::raster
