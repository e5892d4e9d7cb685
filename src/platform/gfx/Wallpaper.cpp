// SPDX-License-Identifier: MIT
#include "gfx/Wallpaper.h"

#include <cstdint>

namespace pm {

namespace {

// Layout: red = reversed low byte of x, blue = reversed low byte of y,
// green = reversed top nibble of x, then reversed top nibble of y.

std::uint32_t Reverse(std::uint32_t value, int bits) {
  std::uint32_t out = 0;
  for (int i = 0; i < bits; ++i) out |= ((value >> i) & 1U) << (bits - 1 - i);
  return out;
}

std::uint32_t Wrap(LONG v) {
  // Two's complement keeps the low 12 bits a true modulo for negatives too.
  return static_cast<std::uint32_t>(v) & static_cast<std::uint32_t>(kWallpaperPeriod - 1);
}

}  // namespace

Pixel WallpaperPixel(LONG x, LONG y) {
  const std::uint32_t wx = Wrap(x);
  const std::uint32_t wy = Wrap(y);
  const std::uint32_t red = Reverse(wx & 0xFF, 8);
  const std::uint32_t blue = Reverse(wy & 0xFF, 8);
  const std::uint32_t green = (Reverse(wx >> 8, 4) << 4) | Reverse(wy >> 8, 4);
  return (red << 16) | (green << 8) | blue;
}

void DrawWallpaper(Surface &surface) {
  for (LONG y = 0; y < surface.Height(); ++y) {
    Pixel *row = surface.Row(y);
    for (LONG x = 0; x < surface.Width(); ++x) row[x] = WallpaperPixel(x, y);
  }
}

std::optional<POINTL> WallpaperPoint(Pixel color) {
  if (color > 0xFFFFFF) return std::nullopt;
  const std::uint32_t red = (color >> 16) & 0xFF;
  const std::uint32_t green = (color >> 8) & 0xFF;
  const std::uint32_t blue = color & 0xFF;
  const std::uint32_t x = Reverse(red, 8) | (Reverse(green >> 4, 4) << 8);
  const std::uint32_t y = Reverse(blue, 8) | (Reverse(green & 0xF, 4) << 8);
  return POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
}

}  // namespace pm
