// SPDX-License-Identifier: MIT
// Putting an icon onto a surface.
#pragma once

#include "core/resource/Icon.h"
#include "gfx/Surface.h"

namespace pm::resource {

// What a pixel of the surface becomes under one pixel of an icon.
Pixel ComposeIconPixel(IconPixel icon, Pixel under);

// Draws the icon with its lower-left pixel at `at`, touching only pixels
// inside both the clip rectangle (left and bottom edges in, right and top
// out) and the surface.
void DrawIcon(Surface &surface, const Icon &icon, POINTL at, const RECTL &clip);

}  // namespace pm::resource
