// SPDX-License-Identifier: MIT
// An icon as the runtime holds it: 32 by 32 pixels, each drawn black or
// white, left transparent, or inverting what lies under it, and the hot spot.
// Coordinates are the platform's: (0, 0) is the lower-left pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "os2def.h"

namespace pm::resource {

enum class IconPixel : std::uint8_t { Black, White, Transparent, Invert };

class Icon {
 public:
  static constexpr LONG kSize = 32;

  Icon() { m_pixels.fill(IconPixel::Transparent); }

  // Outside the icon every pixel is transparent and writes are ignored.
  IconPixel At(LONG x, LONG y) const { return Inside(x, y) ? m_pixels[Index(x, y)] : IconPixel::Transparent; }
  void Set(LONG x, LONG y, IconPixel p) {
    if (Inside(x, y)) m_pixels[Index(x, y)] = p;
  }

  POINTL Hotspot() const { return m_hotspot; }
  void SetHotspot(POINTL p) { m_hotspot = p; }

  bool operator==(const Icon &other) const {
    return m_pixels == other.m_pixels && m_hotspot.x == other.m_hotspot.x && m_hotspot.y == other.m_hotspot.y;
  }

 private:
  static bool Inside(LONG x, LONG y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
  static std::size_t Index(LONG x, LONG y) { return static_cast<std::size_t>(y * kSize + x); }

  std::array<IconPixel, kSize * kSize> m_pixels{};
  POINTL m_hotspot{0, 0};
};

}  // namespace pm::resource
