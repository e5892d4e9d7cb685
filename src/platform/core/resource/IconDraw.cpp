// SPDX-License-Identifier: MIT
#include "core/resource/IconDraw.h"

#include <algorithm>
#include <cstdint>

namespace pm::resource {

// Inverting flips all 24 colour bits, so drawing the same inverting pixel twice restores what was
// there: 0x123456 becomes 0xEDCBA9 and then 0x123456 again.
Pixel ComposeIconPixel(IconPixel icon, Pixel under) {
  switch (icon) {
    case IconPixel::Black:
      return 0x000000;
    case IconPixel::White:
      return 0xFFFFFF;
    case IconPixel::Transparent:
      return under;
    case IconPixel::Invert:
      return under ^ 0xFFFFFF;
  }
  return under;
}

void DrawIcon(Surface &surface, const Icon &icon, POINTL at, const RECTL &clip) {
  const RECTL bounds = surface.Bounds();
  // Widened: an icon placed near the edge of LONG must not overflow.
  const std::int64_t left = std::max({std::int64_t{clip.xLeft}, std::int64_t{bounds.xLeft}, std::int64_t{at.x}});
  // With at.x = -10 and a clip and surface both spanning 0 to 100, left is 0 and right is 22, so
  // icon columns 10 to 31 are drawn.
  const std::int64_t right =
      std::min({std::int64_t{clip.xRight}, std::int64_t{bounds.xRight}, std::int64_t{at.x} + Icon::kSize});
  const std::int64_t bottom = std::max({std::int64_t{clip.yBottom}, std::int64_t{bounds.yBottom}, std::int64_t{at.y}});
  const std::int64_t top =
      std::min({std::int64_t{clip.yTop}, std::int64_t{bounds.yTop}, std::int64_t{at.y} + Icon::kSize});
  // When the rectangles do not overlap, a lower limit reaches its upper one and no pixel is
  // touched.
  for (std::int64_t y = bottom; y < top; ++y) {
    Pixel *row = surface.Row(static_cast<LONG>(y));
    for (std::int64_t x = left; x < right; ++x) {
      IconPixel p = icon.At(static_cast<LONG>(x - at.x), static_cast<LONG>(y - at.y));
      row[x] = ComposeIconPixel(p, row[x]);
    }
  }
}

}  // namespace pm::resource
