// SPDX-License-Identifier: MIT
// Pixels between the runtime's surfaces (0x00RRGGBB, top row first) and X
// images of any TrueColor layout. Both sides are addressed in X's terms,
// from the top-left, since that is how both lay out their memory.
#pragma once

#include <cstdint>

#include "drivers/x11/Coordinates.h"
#include "drivers/x11/Image.h"
#include "drivers/x11/PixelFormat.h"
#include "gfx/Surface.h"

namespace pm::x11 {

// `part` of the surface into the same place of the image; both hold it.
void CopyToImage(const Surface &surface, const XRect &part, Image &image, const PixelFormat &format);

// The image's whole picture into `out` with its top-left at (x, y); `out`
// holds it.
void CopyFromImage(const Image &image, const PixelFormat &format, Surface &out, int x, int y);

// One pixel of the image, at 8, 16, 24 or 32 bits in either byte order.
std::uint32_t GetPixel(const Image &image, int x, int y);
void PutPixel(Image &image, int x, int y, std::uint32_t pixel);

}  // namespace pm::x11
