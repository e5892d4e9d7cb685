// SPDX-License-Identifier: MIT
#include "core/gpi/PresentationSpace.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gpi/ColorTable.h"
#include "gfx/Raster.h"
#include "gfx/Stretch.h"
#include "pmgpi.h"

namespace pm {
namespace {

// Draws through a PresentationSpace onto a small Surface filled with one paper colour, then reads
// pixels back to see what was painted and what was left alone. Drawing calls take window
// coordinates, which the origin shifts to surface coordinates before the clip region limits them.
// Move and Line share a current position, so their order matters: a line starts where the previous
// call ended. A refused call returns false and must leave position, colour and pixels as they
// were.
constexpr Pixel kPaper = 0x123456;

TEST(ColorTable, MapsEveryIndexOfTheDefaultTable) {
  const std::vector<std::pair<LONG, Pixel>> table = {
      {CLR_DEFAULT, 0x000000},  {CLR_WHITE, 0xFFFFFF},   {CLR_BLACK, 0x000000},    {CLR_BACKGROUND, 0xFFFFFF},
      {CLR_BLUE, 0x0000FF},     {CLR_RED, 0xFF0000},     {CLR_PINK, 0xFF00FF},     {CLR_GREEN, 0x00FF00},
      {CLR_CYAN, 0x00FFFF},     {CLR_YELLOW, 0xFFFF00},  {CLR_NEUTRAL, 0x000000},  {CLR_DARKGRAY, 0x808080},
      {CLR_DARKBLUE, 0x000080}, {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000},
      {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000},   {CLR_PALEGRAY, 0xCCCCCC},
  };
  for (auto [index, rgb] : table) EXPECT_EQ(RgbFromColorIndex(index), rgb) << "index " << index;
  // pmgpi.h numbers the colours from -3 (CLR_DEFAULT) to 15 (CLR_PALEGRAY), so -4 and 16 are the
  // first values past either end.
  for (LONG unknown : {-4, 16, 255}) EXPECT_FALSE(RgbFromColorIndex(unknown)) << "index " << unknown;
}

TEST(PresentationSpace, StartsInTheDefaultColourAtTheOrigin) {
  Surface s(4, 4, kPaper);
  PresentationSpace ps(&s);
  EXPECT_EQ(ps.Color(), CLR_DEFAULT);
  EXPECT_EQ(ps.Position().x, 0);
  EXPECT_EQ(ps.Position().y, 0);
  ASSERT_TRUE(ps.Line({2, 0}));
  EXPECT_EQ(s.At(0, 0), 0x000000u);  // the default foreground is black
  EXPECT_EQ(s.At(2, 0), 0x000000u);
  EXPECT_EQ(s.At(3, 0), kPaper);
}

TEST(PresentationSpace, SetColorRefusesUnknownIndicesAndKeepsTheColour) {
  PresentationSpace ps;
  // White differs from the starting colour, so a refused call that fell back to CLR_DEFAULT would
  // be noticed.
  EXPECT_TRUE(ps.SetColor(CLR_WHITE));
  EXPECT_FALSE(ps.SetColor(16));
  EXPECT_FALSE(ps.SetColor(-4));
  EXPECT_EQ(ps.Color(), CLR_WHITE);
}

TEST(PresentationSpace, LinesRunFromTheCurrentPositionInWindowCoordinates) {
  Surface s(10, 10, kPaper);
  PresentationSpace ps(&s, {3, 2});  // the window's lower-left is surface (3, 2)
  ASSERT_TRUE(ps.SetColor(CLR_RED));
  ASSERT_TRUE(ps.Move({0, 1}));
  ASSERT_TRUE(ps.Line({2, 1}));
  ASSERT_TRUE(ps.Line({2, 3}));
  EXPECT_EQ(ps.Position().x, 2);
  EXPECT_EQ(ps.Position().y, 3);
  // Window (0,1) plus the origin (3,2) is surface (3,3), and window (2,3) is surface (5,5). The
  // corner (5,3) ends the first line and starts the second. Position() above still reports window
  // coordinates.
  for (POINTL p : {POINTL{3, 3}, POINTL{4, 3}, POINTL{5, 3}, POINTL{5, 4}, POINTL{5, 5}})
    EXPECT_EQ(s.At(p.x, p.y), 0xFF0000u) << p.x << "," << p.y;
  EXPECT_EQ(s.At(2, 3), kPaper);
  EXPECT_EQ(s.At(6, 3), kPaper);
  EXPECT_EQ(s.At(5, 6), kPaper);
}

TEST(PresentationSpace, DrawingIsClippedToTheClipRegion) {
  Surface s(8, 8, kPaper);
  PresentationSpace ps(&s, {1, 1});
  // The clip is in surface coordinates, unlike the drawing calls. The line below becomes surface
  // (1,1)-(5,1) and loses x = 1; a clip shifted by the origin would cut x = 2 as well.
  ps.SetClip(Region(RECTL{2, 0, 8, 8}));
  ASSERT_TRUE(ps.SetColor(CLR_BLUE));
  ASSERT_TRUE(ps.Move({0, 0}));
  ASSERT_TRUE(ps.Line({4, 0}));
  // This becomes surface {1, 3, 4, 4}. Right and top edges are exclusive, so it spans x = 1 to 3
  // in row 3, and the clip leaves 2 and 3.
  ASSERT_TRUE(ps.FillRect({0, 2, 3, 3}, 0x00FF00));
  EXPECT_EQ(s.At(1, 1), kPaper);
  EXPECT_EQ(s.At(2, 1), 0x0000FFu);
  EXPECT_EQ(s.At(5, 1), 0x0000FFu);
  EXPECT_EQ(s.At(1, 3), kPaper);
  EXPECT_EQ(s.At(2, 3), 0x00FF00u);
  EXPECT_EQ(s.At(3, 3), 0x00FF00u);
  EXPECT_EQ(s.At(4, 3), kPaper);
}

TEST(PresentationSpace, StretchFromTakesTheTargetInWindowCoordinates) {
  Surface src(2, 2);
  src.Set(0, 0, 1);
  src.Set(1, 0, 2);
  src.Set(0, 1, 3);
  src.Set(1, 1, 4);
  Surface s(8, 8, kPaper);
  PresentationSpace ps(&s, {2, 1});
  // The target becomes surface {2, 1, 6, 5}, two pixels per source pixel. Surface (3,4) lies at
  // offset (1,3), which halves to source (0,1), holding 3.
  ASSERT_TRUE(ps.StretchFrom(src, {0, 0, 2, 2}, {0, 0, 4, 4}));
  EXPECT_EQ(s.At(2, 1), 1u);
  EXPECT_EQ(s.At(5, 1), 2u);
  EXPECT_EQ(s.At(3, 4), 3u);
  EXPECT_EQ(s.At(5, 4), 4u);
  EXPECT_EQ(s.At(1, 1), kPaper);
  EXPECT_EQ(s.At(6, 4), kPaper);
  EXPECT_EQ(s.At(2, 5), kPaper);
}

TEST(PresentationSpace, StretchOntoItsOwnTargetReadsThePictureBeforeTheCopy) {
  const std::vector<std::pair<RECTL, RECTL>> cases = {
      {{0, 0, 4, 4}, {1, 1, 9, 9}},      // overlapping enlargement
      {{2, 2, 6, 6}, {0, 0, 4, 4}},      // overlapping move down-left
      {{-2, 3, 5, 7}, {1, 0, 8, 12}},    // source partly outside
      {{20, 20, 24, 24}, {0, 0, 4, 4}},  // source wholly outside
  };
  for (const auto &[from, to] : cases) {
    Surface s(10, 10);
    // The values run from 100 to 199 without repeats, so a pixel read after it was overwritten
    // shows up, and so does the black that stands for places outside the source.
    for (LONG y = 0; y < 10; ++y)
      for (LONG x = 0; x < 10; ++x) s.Set(x, y, static_cast<Pixel>(100 + 10 * y + x));
    Surface expected = s;
    const Surface before = s;
    const RECTL all = expected.Bounds();
    // Source and target are separate surfaces here, so overlap cannot disturb the reference
    // result.
    raster::Stretch(expected, {&all, 1}, to, before, from);

    PresentationSpace ps(&s);
    ASSERT_TRUE(ps.StretchFrom(s, from, to));
    for (LONG y = 0; y < 10; ++y)
      for (LONG x = 0; x < 10; ++x) ASSERT_EQ(s.At(x, y), expected.At(x, y)) << x << "," << y;
  }
}

TEST(PresentationSpace, CoordinatesBeyondTheLimitFailAndChangeNothing) {
  Surface s(4, 4, kPaper);
  PresentationSpace ps(&s);
  const LONG far = raster::kCoordinateLimit + 1;
  EXPECT_FALSE(ps.Move({far, 0}));
  // The pen is still at (0,0), so clipping this line instead of refusing it would paint that pixel
  // and fail the final loop.
  EXPECT_FALSE(ps.Line({0, -far}));
  EXPECT_FALSE(ps.FillRect({0, 0, far, 2}, 0));
  EXPECT_FALSE(ps.StretchFrom(s, {0, 0, 1, 1}, {-far, 0, 4, 4}));
  EXPECT_FALSE(ps.SetOrigin({far, 0}));
  EXPECT_EQ(ps.Position().x, 0);
  for (LONG i = 0; i < 16; ++i) EXPECT_EQ(s.Data()[i], kPaper);
}

TEST(PresentationSpace, WithoutATargetNothingIsDrawn) {
  PresentationSpace ps;
  const Surface src(1, 1);
  EXPECT_FALSE(ps.Line({1, 1}));
  EXPECT_FALSE(ps.FillRect({0, 0, 1, 1}, 0));
  EXPECT_FALSE(ps.StretchFrom(src, {0, 0, 1, 1}, {0, 0, 1, 1}));
  EXPECT_TRUE(ps.Clip().Empty());
}

TEST(PresentationSpace, ANewTargetResetsTheClipToItsBounds) {
  Surface small(2, 2);
  Surface large(6, 5);
  PresentationSpace ps(&small);
  // Narrower than either surface, so a clip kept across SetTarget would differ from the new
  // bounds.
  ps.SetClip(Region(RECTL{0, 0, 1, 1}));
  ps.SetTarget(&large);
  EXPECT_TRUE(ps.Clip() == Region(large.Bounds()));
}

}  // namespace
}  // namespace pm
