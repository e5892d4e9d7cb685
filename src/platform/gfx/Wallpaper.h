// SPDX-License-Identifier: MIT
// The built-in wallpaper: a deterministic test pattern for the headless
// desktop in which every pixel of any 4096 x 4096 block has a colour of its
// own, so a test that sees one pixel can tell where on the screen it is.
//
// The colour of screen pixel (x, y) packs x mod 4096 and y mod 4096 into 24
// bits, each with its bits reversed so that neighbours differ sharply and
// the magnified picture looks like coloured noise rather than a smooth ramp.
#pragma once

#include <optional>

#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

inline constexpr LONG kWallpaperPeriod = 4096;

Pixel WallpaperPixel(LONG x, LONG y);
// Surface pixel (x, y) becomes WallpaperPixel(x, y).
void DrawWallpaper(Surface &surface);
// The (x mod 4096, y mod 4096) whose colour this is; every 24-bit colour is one.
std::optional<POINTL> WallpaperPoint(Pixel color);

}  // namespace pm
