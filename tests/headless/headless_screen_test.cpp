// SPDX-License-Identifier: MIT
// The screen as the runtime's windows make it, seen through ReadScreen.
#include "drivers/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/Wallpaper.h"

namespace pm {
namespace {

// Checks how HeadlessDriver composes top-level windows over the wallpaper, by reading pixels back
// through ReadScreen. The fixture owns a driver with a 10 x 8 screen; Show creates, places and
// presents a window in one colour, and ScreenAt reads a single pixel. Tests then move, hide,
// restack or re-present windows and probe points chosen inside and outside the overlaps.
// Coordinates count from the lower left, and rectangles leave out their right and top edges.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;

class HeadlessScreenTest : public testing::Test {
 protected:
  // Config is static because it runs while the driver member is still being constructed.
  HeadlessScreenTest() : driver(Config()) {}

  static HeadlessConfig Config() {
    HeadlessConfig c;
    c.width = 10;
    c.height = 8;
    return c;
  }

  // A shown window of one colour; the driver keeps its own copy.
  Surface Show(SurfaceId id, const RECTL &rect, Pixel color) {
    driver.CreateTopLevel(id, {});
    // The surface gets exactly the window's size, so presenting its full bounds covers the window
    // completely.
    Surface s(rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, color);
    driver.ConfigureTopLevel(id, rect, true, {0, 0});
    driver.Present(id, s, s.Bounds());
    // Returned so that a test can change the pixels and present the same surface again.
    return s;
  }

  Pixel ScreenAt(LONG x, LONG y) {
    Surface out;
    driver.ReadScreen({x, y, x + 1, y + 1}, out);
    return out.At(0, 0);
  }

  HeadlessDriver driver;
};

TEST_F(HeadlessScreenTest, WithoutWindowsTheScreenIsTheWallpaper) {
  Surface out;
  driver.ReadScreen({0, 0, 10, 8}, out);
  ASSERT_EQ(out.Width(), 10);
  ASSERT_EQ(out.Height(), 8);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 10; ++x) EXPECT_EQ(out.At(x, y), WallpaperPixel(x, y)) << x << "," << y;
}

TEST_F(HeadlessScreenTest, LaterWindowsAreOnTopUntilRestacked) {
  Show(1, {0, 0, 6, 6}, kRed);
  // The windows overlap only in columns and rows 4 and 5, so 5,5 shows which is on top, while 1,1
  // belongs to the first window alone.
  Show(2, {4, 4, 10, 8}, kBlue);
  EXPECT_EQ(ScreenAt(5, 5), kBlue);
  EXPECT_EQ(ScreenAt(1, 1), kRed);
  EXPECT_EQ(ScreenAt(8, 1), WallpaperPixel(8, 1));
  // The order runs from bottom to top.
  EXPECT_EQ(driver.StackingOrder(), (std::vector<SurfaceId>{1, 2}));

  driver.RestackTopLevel(1, 2);  // 1 directly above 2
  EXPECT_EQ(ScreenAt(5, 5), kRed);
  EXPECT_EQ(driver.StackingOrder(), (std::vector<SurfaceId>{2, 1}));

  // A sibling of 0 stands for no window at all, which puts the window below the others.
  driver.RestackTopLevel(1, 0);  // back to the bottom
  EXPECT_EQ(ScreenAt(5, 5), kBlue);
  EXPECT_EQ(driver.StackingOrder(), (std::vector<SurfaceId>{1, 2}));
}

TEST_F(HeadlessScreenTest, HiddenAndDestroyedWindowsShowTheWallpaper) {
  Show(1, {0, 0, 6, 6}, kRed);
  Show(2, {0, 0, 6, 6}, kBlue);
  driver.ConfigureTopLevel(2, {0, 0, 6, 6}, false, {0, 0});
  EXPECT_EQ(ScreenAt(2, 2), kRed);
  driver.ConfigureTopLevel(2, {0, 0, 6, 6}, true, {0, 0});
  EXPECT_EQ(ScreenAt(2, 2), kBlue);  // a hidden window keeps its pixels
  driver.DestroyTopLevel(2);
  driver.DestroyTopLevel(1);
  EXPECT_EQ(ScreenAt(2, 2), WallpaperPixel(2, 2));
  EXPECT_TRUE(driver.StackingOrder().empty());
}

TEST_F(HeadlessScreenTest, AWindowNeverPresentedShowsNothing) {
  driver.CreateTopLevel(1, {});
  // A shown window without a picture lets the wallpaper through; it is not drawn black, unlike the
  // uncovered part of an enlarged window that has been presented.
  driver.ConfigureTopLevel(1, {0, 0, 6, 6}, true, {0, 0});
  EXPECT_EQ(ScreenAt(2, 2), WallpaperPixel(2, 2));
}

TEST_F(HeadlessScreenTest, OutsideTheScreenIsBlackEvenUnderAWindow) {
  Show(1, {-4, -4, 3, 3}, kRed);  // hangs off the lower-left corner
  Surface out;
  // The output keeps the requested size even where it leaves the screen. Its pixel x,y is screen
  // pixel x - 2,y - 2, so only x and y from 2 upwards are on the screen.
  driver.ReadScreen({-2, -2, 2, 2}, out);
  ASSERT_EQ(out.Width(), 4);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) {
      const bool onScreen = x >= 2 && y >= 2;
      EXPECT_EQ(out.At(x, y), onScreen ? kRed : 0u) << x << "," << y;
    }
  driver.ReadScreen({8, 6, 12, 10}, out);  // off the upper-right
  // With the origin at 8,6, output pixel 1,1 is 9,7, the last one on the screen; 2,1 falls on
  // column 10 and 1,2 on row 8, both outside.
  EXPECT_EQ(out.At(1, 1), WallpaperPixel(9, 7));
  EXPECT_EQ(out.At(2, 1), 0u);
  EXPECT_EQ(out.At(1, 2), 0u);
}

TEST_F(HeadlessScreenTest, APresentCopiesOnlyTheDamagedPart) {
  Surface s = Show(1, {2, 2, 8, 8}, kRed);
  s.Fill(kBlue);
  // Surface columns 1 and 2 of row 1 land on screen pixels 3,3 and 4,3, as the window starts at
  // 2,2. The whole surface is blue by now, so any red pixel proves that nothing outside the
  // rectangle was copied.
  driver.Present(1, s, {1, 1, 3, 2});  // surface coordinates
  EXPECT_EQ(ScreenAt(3, 3), kBlue);
  EXPECT_EQ(ScreenAt(4, 3), kBlue);
  EXPECT_EQ(ScreenAt(5, 3), kRed);
  EXPECT_EQ(ScreenAt(3, 4), kRed);
  EXPECT_EQ(ScreenAt(2, 2), kRed);
}

TEST_F(HeadlessScreenTest, MovedWindowsKeepTheirPicture) {
  Surface s = Show(1, {0, 0, 3, 3}, kRed);
  // One odd corner pixel shows that the picture travels with the window and keeps its orientation.
  s.Set(0, 0, kBlue);
  driver.Present(1, s, s.Bounds());
  driver.ConfigureTopLevel(1, {5, 4, 8, 7}, true, {0, 0});
  EXPECT_EQ(ScreenAt(5, 4), kBlue);
  EXPECT_EQ(ScreenAt(7, 6), kRed);
  EXPECT_EQ(ScreenAt(0, 0), WallpaperPixel(0, 0));
}

TEST_F(HeadlessScreenTest, AnEnlargedWindowIsBlackBeyondItsPictureUntilPresented) {
  Show(1, {0, 0, 3, 3}, kRed);
  driver.ConfigureTopLevel(1, {0, 0, 6, 6}, true, {0, 0});
  EXPECT_EQ(ScreenAt(2, 2), kRed);
  EXPECT_EQ(ScreenAt(4, 4), 0u);
  const Surface bigger(6, 6, kBlue);
  driver.Present(1, bigger, bigger.Bounds());
  EXPECT_EQ(ScreenAt(4, 4), kBlue);
}

// A window 20 wide, its columns 12 to 19 on the 10 x 8 screen, whose
// pictures cover only a band of 8 columns: each column of the window its
// own colour.
TEST_F(HeadlessScreenTest, APictureOfABandShowsWhereTheBandIsInTheWindow) {
  // The + 1 keeps column 0 from being black, which is the colour expected where no picture covers
  // the window.
  const auto column = [](LONG c) { return static_cast<Pixel>(0x010203 * (c + 1)); };
  const auto band = [&](LONG from) {
    Surface s(8, 8, 0);
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x) s.Set(x, y, column(from + x));
    return s;
  };
  const RECTL rect{-12, 0, 8, 8};
  driver.CreateTopLevel(1, {});
  // The last argument says where the picture sits in the window: picture column x is window column
  // 10 + x. The band thus covers columns 10 to 17, and columns 18 and 19, at screen x 6 and 7,
  // stay black.
  driver.ConfigureTopLevel(1, rect, true, {10, 0});
  const Surface first = band(10);
  driver.Present(1, first, first.Bounds());
  // Screen x is the window's column x + 12.
  const struct {
    const char *when;
    std::vector<Pixel> row;  // the screen's columns 0 to 7, row 3
  } steps[] = {
      {"the band from column 10", {column(12), column(13), column(14), column(15), column(16), column(17), 0, 0}},
      {"moved to column 12, before a present: its old pixels where they were in the window",
       {column(12), column(13), column(14), column(15), column(16), column(17), 0, 0}},
      {"presented", {column(12), column(13), column(14), column(15), column(16), column(17), column(18), column(19)}},
  };
  // The steps build on each other and must run in this order. Step 1 changes only the band's
  // position, and the pixels already presented must not slide along with it; step 2 then supplies
  // columns 12 to 19 and fills the gap.
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].when);
    if (i == 1) driver.ConfigureTopLevel(1, rect, true, {12, 0});
    if (i == 2) {
      const Surface moved = band(12);
      driver.Present(1, moved, moved.Bounds());
    }
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(ScreenAt(x, 3), steps[i].row[static_cast<std::size_t>(x)]) << "x " << x;
  }
}

TEST_F(HeadlessScreenTest, ReadScreenResizesItsOutput) {
  // Starts larger than the area read, so a stale size would show.
  Surface out(50, 50);
  driver.ReadScreen({3, 2, 7, 5}, out);
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Height(), 3);
  EXPECT_EQ(out.At(0, 0), WallpaperPixel(3, 2));
  EXPECT_EQ(out.At(3, 2), WallpaperPixel(6, 4));
  driver.ReadScreen({3, 2, 1, 5}, out);  // inverted
  EXPECT_TRUE(out.Empty());
}

}  // namespace
}  // namespace pm
