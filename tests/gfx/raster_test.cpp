// SPDX-License-Identifier: MIT
#include "gfx/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Rect.h"

namespace pm::raster {
namespace {

// Paints rectangles and lines straight onto a Surface through a list of clip rectangles and
// compares the exact set of painted pixels. Inked collects the pixels that have the ink colour,
// and Show turns such a set into text, so a mismatch prints the coordinates. Expected pixels are
// either listed by hand or, for clipped lines, taken from the same line drawn whole on a larger
// surface.
constexpr Pixel kPaper = 0xFFFFFF;
constexpr Pixel kInk = 0x00FF00;

using Points = std::set<std::pair<LONG, LONG>>;

// The set sorts by x, then y, whatever the scan order, so equal sets give equal text in Show.
Points Inked(const Surface &s) {
  Points out;
  for (LONG y = 0; y < s.Height(); ++y)
    for (LONG x = 0; x < s.Width(); ++x)
      if (s.At(x, y) == kInk) out.insert({x, y});
  return out;
}

std::string Show(const Points &points) {
  std::string out;
  for (auto [x, y] : points) out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return out;
}

TEST(FillRect, FillsOnlyTheClippedPart) {
  Surface s(6, 4, kPaper);
  // The rectangle below covers x = 1 to 4 in rows 1 and 2. Column 3 falls in the gap between the
  // clips, and the second clip admits row 2 alone, which leaves (4,2).
  const RECTL clip[] = {{0, 0, 3, 4}, {4, 2, 6, 3}};
  FillRect(s, clip, {1, 1, 5, 3}, kInk);
  EXPECT_EQ(Show(Inked(s)), Show({{1, 1}, {1, 2}, {2, 1}, {2, 2}, {4, 2}}));
}

TEST(FillRect, StaysInsideTheSurface) {
  Surface s(3, 3, kPaper);
  // Larger than the surface, so the surface's own bounds have to stop the fill.
  const RECTL everything{-100, -100, 100, 100};
  FillRect(s, {&everything, 1}, {-5, 2, 50, 50}, kInk);
  EXPECT_EQ(Show(Inked(s)), Show({{0, 2}, {1, 2}, {2, 2}}));
}

TEST(FillRect, EmptyOrInvertedDrawsNothing) {
  Surface s(3, 3, kPaper);
  const RECTL all = s.Bounds();
  // The first has no width and the second has its corners swapped; it must not be put right and
  // filled.
  for (const RECTL &r : {RECTL{1, 1, 1, 3}, RECTL{2, 2, 0, 0}}) FillRect(s, {&all, 1}, r, kInk);
  EXPECT_TRUE(Inked(s).empty());
}

struct LineCase {
  POINTL a, b;
  Points expected;
};

TEST(DrawLine, CoversTheExpectedPixelsInBothDirections) {
  // Several slopes pass exactly halfway between two pixels. On (0,0)-(4,1), x = 2 gives y = 0.5
  // and the line takes 1; on (0,4)-(6,1), x = 1 gives 3.5 and it takes 3. Such ties go away from
  // the left end's row.
  const std::vector<LineCase> cases = {
      {{1, 1}, {1, 1}, {{1, 1}}},
      {{0, 2}, {4, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {{3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{1, 0}, {2, 5}, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {{0, 4}, {6, 1}, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 1}, {6, 1}}},
  };
  for (const LineCase &c : cases) {
    // Swapping the ends must not change a tie, so rounding cannot depend on which point comes
    // first.
    for (bool reversed : {false, true}) {
      Surface s(8, 8, kPaper);
      const RECTL all = s.Bounds();
      ASSERT_TRUE(DrawLine(s, {&all, 1}, reversed ? c.b : c.a, reversed ? c.a : c.b, kInk));
      EXPECT_EQ(Show(Inked(s)), Show(c.expected))
          << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")" << (reversed ? " reversed" : "");
    }
  }
}

// A line clipped by the surface or the clip must keep exactly the pixels it
// has when drawn whole on a larger surface.
TEST(DrawLine, ClippingKeepsThePixelsOfTheWholeLine) {
  const std::vector<std::pair<POINTL, POINTL>> lines = {
      {{-40, -7}, {35, 20}}, {{-3, 50}, {9, -60}}, {{-1000, 3}, {1000, 5}}, {{2, -900}, {5, 900}}, {{-9, 9}, {20, -2}},
  };
  for (auto [a, b] : lines) {
    // The whole line fits on `whole`, shifted by (dx, dy).
    const LONG dx = -std::min(a.x, b.x), dy = -std::min(a.y, b.y);
    // One is added because a line includes both ends: (-40,-7)-(35,20) is shifted by (40,7) and
    // needs 76 by 28 pixels.
    Surface whole(std::max(a.x, b.x) + dx + 1, std::max(a.y, b.y) + dy + 1, kPaper);
    const RECTL wholeAll = whole.Bounds();
    ASSERT_TRUE(DrawLine(whole, {&wholeAll, 1}, {a.x + dx, a.y + dy}, {b.x + dx, b.y + dy}, kInk));

    Surface small(12, 10, kPaper);
    // Columns 5 and 6 lie between the clips, so the line has to stop and resume on the right
    // pixel.
    const RECTL clip[] = {{0, 0, 5, 10}, {7, 3, 12, 8}};
    ASSERT_TRUE(DrawLine(small, clip, a, b, kInk));
    // Without this, a line that missed the small surface would pass the comparison with nothing
    // drawn.
    EXPECT_FALSE(Inked(small).empty()) << "line " << a.x << "," << a.y << " misses the small surface";
    for (LONG y = 0; y < small.Height(); ++y)
      for (LONG x = 0; x < small.Width(); ++x) {
        const bool inClip = RectContains(clip[0], {x, y}) || RectContains(clip[1], {x, y});
        // The small surface may reach past the whole one, as with x = 10 for the line from
        // (-3,50), where the shifted column 13 is just outside. At reads black there, which is not
        // ink.
        const bool expected = inClip && whole.At(x + dx, y + dy) == kInk;
        EXPECT_EQ(small.At(x, y) == kInk, expected) << "line " << a.x << "," << a.y << " at " << x << "," << y;
      }
  }
}

TEST(DrawLine, RefusesPointsBeyondTheCoordinateLimit) {
  Surface s(4, 4, kPaper);
  const RECTL all = s.Bounds();
  EXPECT_FALSE(DrawLine(s, {&all, 1}, {0, 0}, {kCoordinateLimit + 1, 3}, kInk));
  EXPECT_FALSE(DrawLine(s, {&all, 1}, {-kCoordinateLimit - 1, 0}, {1, 1}, kInk));
  EXPECT_TRUE(Inked(s).empty());
  // The limit itself is still accepted. The line crosses row 1 from far outside on both sides, so
  // the four pixels of that row are inked.
  EXPECT_TRUE(DrawLine(s, {&all, 1}, {-kCoordinateLimit, 1}, {kCoordinateLimit, 1}, kInk));
  EXPECT_EQ(Inked(s).size(), 4u);
}

}  // namespace
}  // namespace pm::raster
