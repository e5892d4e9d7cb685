// SPDX-License-Identifier: MIT
#include "gfx/Wallpaper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace pm {
namespace {

// Checks that a wallpaper colour identifies the pixel it was made for. WallpaperPixel turns a
// coordinate into a colour and WallpaperPoint turns it back, with both axes wrapping at 4096, so a
// colour found elsewhere can be traced to its origin. DrawWallpaper must put the same colours on a
// Surface.
TEST(Wallpaper, NoPixelSharesItsColourWithAnyOfItsEightNeighbours) {
  // Around the origin, negative coordinates, and the 4096 wrap.
  for (LONG cy : {0, -3, 4095, 700}) {
    for (LONG cx : {0, -5, 4096, 1023}) {
      for (LONG y = cy - 20; y < cy + 20; ++y)
        for (LONG x = cx - 20; x < cx + 20; ++x)
          for (LONG dy = -1; dy <= 1; ++dy)
            for (LONG dx = -1; dx <= 1; ++dx) {
              if (dx == 0 && dy == 0) continue;
              ASSERT_NE(WallpaperPixel(x, y), WallpaperPixel(x + dx, y + dy))
                  << x << "," << y << " vs " << dx << "," << dy;
            }
    }
  }
}

TEST(Wallpaper, EveryPixelOfABlockHasItsOwnColour) {
  // The second block crosses 4096 on both axes and the third crosses zero, so colours must stay
  // distinct over the wrap.
  for (POINTL corner : {POINTL{0, 0}, POINTL{4080, 4090}, POINTL{-40, 17}}) {
    std::set<Pixel> seen;
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 64; ++x) seen.insert(WallpaperPixel(corner.x + x, corner.y + y));
    EXPECT_EQ(seen.size(), 64u * 64u) << corner.x << "," << corner.y;
  }
}

TEST(Wallpaper, AColourTellsWhichPixelItCameFrom) {
  for (LONG y : {0, 1, 255, 256, 2049, 4095})
    for (LONG x : {0, 3, 128, 1000, 4094, 4095}) {
      const auto point = WallpaperPoint(WallpaperPixel(x, y));
      ASSERT_TRUE(point);
      EXPECT_EQ(point->x, x);
      EXPECT_EQ(point->y, y);
    }
  const auto wrapped = WallpaperPoint(WallpaperPixel(-1, 4096 + 7));
  ASSERT_TRUE(wrapped);
  // -1 wraps to 4095 and 4103 wraps to 7.
  EXPECT_EQ(wrapped->x, 4095);
  EXPECT_EQ(wrapped->y, 7);
  // 4096 * 4096 points use up the 24-bit colours, so this is the first value that names no point.
  EXPECT_FALSE(WallpaperPoint(0x01000000));
}

TEST(Wallpaper, NeighboursDifferVisibly) {
  // Bit-reversed coordinates: a step of one pixel changes red (across) or
  // blue (up) by at least a quarter of its range.
  auto red = [](Pixel p) { return static_cast<int>((p >> 16) & 0xFF); };
  auto blue = [](Pixel p) { return static_cast<int>(p & 0xFF); };
  for (LONG y = 0; y < 300; ++y)
    for (LONG x = 0; x < 300; ++x) {
      // The smallest change comes from steps such as x = 1 to 2: the reversed bits lose 128 and
      // gain 64.
      ASSERT_GE(std::abs(red(WallpaperPixel(x, y)) - red(WallpaperPixel(x + 1, y))), 64) << x << "," << y;
      ASSERT_GE(std::abs(blue(WallpaperPixel(x, y)) - blue(WallpaperPixel(x, y + 1))), 64) << x << "," << y;
    }
}

TEST(Wallpaper, DrawingPutsEachPixelWhereItBelongs) {
  // Unequal sides make swapped axes show.
  Surface s(7, 5);
  DrawWallpaper(s);
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 7; ++x) EXPECT_EQ(s.At(x, y), WallpaperPixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace pm
