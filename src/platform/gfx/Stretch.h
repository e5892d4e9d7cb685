// SPDX-License-Identifier: MIT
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
// The column map (or, enlarging by 2 or more, the run lengths) is built
// once a call, whatever the width, into a buffer the caller may keep from
// one call to the next, so a steady stream of copies allocates nothing;
// each distinct target row is built once, then copied for the rows that
// repeat it. The two surfaces must be different objects.
//
// A grid, given, is written with the copy: whole rows of its colour, and
// its columns in every other row, inside the target and the clip. That is
// what one-pixel lines drawn over the copy afterwards would give, without
// walking the target a second time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Raster.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm::raster {

using ColumnMap = std::vector<std::int32_t>;

// Rows and columns in the target surface's coordinates, each ascending.
struct Grid {
  Pixel color = 0;
  std::span<const LONG> rows;
  std::span<const LONG> columns;
};

void Stretch(Surface &dst, Clip clip, const RECTL &to, const Surface &src, const RECTL &from, const Grid &grid = {},
             ColumnMap *map = nullptr);

// `from` unscaled, its lower-left landing on `to`.
void CopyRect(Surface &dst, Clip clip, POINTL to, const Surface &src, const RECTL &from);

}  // namespace pm::raster
