// SPDX-License-Identifier: MIT
#include "gfx/Stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gfx/Rect.h"

namespace pm::raster {
namespace {

// Stretches a source whose pixels name their own position, so a wrong target pixel reveals where
// it was read from. Expected works out the mapping for one pixel with plain arithmetic, and
// ExpectStretch compares a whole target with it, expecting paper wherever the target rectangle or
// the clip does not reach. The cases vary scale, clipping and position because results must not
// depend on how rows are copied. Grid drawing is compared with a plain stretch followed by
// DrawLine, and CopyRect covers the unscaled copy.
constexpr Pixel kPaper = 0xFFFFFF;

// Source pixel (x, y) holds a colour naming it; 0 stays free for black.
Pixel Name(LONG x, LONG y) { return 0x010000u + static_cast<Pixel>(y) * 256u + static_cast<Pixel>(x); }

// Names stay distinct while both sides are at most 256, since x fills the low byte and y the next.
Surface NamedSource(LONG width, LONG height) {
  Surface s(width, height);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) s.Set(x, y, Name(x, y));
  return s;
}

// The mapping, written out the slow way.
Pixel Expected(const Surface &src, const RECTL &from, const RECTL &to, LONG tx, LONG ty) {
  // Widened to 64 bits because the extreme test puts edges at the limits of LONG, where t - t0
  // would overflow it. Drawn pixels have t >= t0, so the division rounds down, and a negative s0
  // is added after it.
  auto map = [](std::int64_t t, std::int64_t t0, std::int64_t tw, std::int64_t s0, std::int64_t sw) {
    return s0 + (t - t0) * sw / tw;
  };
  const std::int64_t sx = map(tx, to.xLeft, RectWidth(to), from.xLeft, RectWidth(from));
  const std::int64_t sy = map(ty, to.yBottom, RectHeight(to), from.yBottom, RectHeight(from));
  // Places outside the source come out black, which differs from both the names and the paper.
  if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) return 0;
  return src.At(static_cast<LONG>(sx), static_cast<LONG>(sy));
}

void ExpectStretch(const Surface &dst, const Surface &src, const RECTL &from, const RECTL &to, const RECTL &clip,
                   const std::string &context) {
  for (LONG y = 0; y < dst.Height(); ++y)
    for (LONG x = 0; x < dst.Width(); ++x) {
      // Paper is expected outside this overlap, so stray writes are caught as well as wrong
      // colours.
      const bool drawn = RectContains(to, {x, y}) && RectContains(clip, {x, y});
      const Pixel expected = drawn ? Expected(src, from, to, x, y) : kPaper;
      ASSERT_EQ(dst.At(x, y), expected) << context << " at " << x << "," << y;
    }
}

TEST(Stretch, SixteenPixelsOnto111GiveCellsOfSevenAndALastOfSix) {
  const Surface src = NamedSource(16, 16);
  Surface dst(111, 111, kPaper);
  const RECTL all = dst.Bounds();
  Stretch(dst, {&all, 1}, {0, 0, 111, 111}, src, {0, 0, 16, 16});
  for (LONG t = 0; t < 111; ++t) {
    const LONG cell = std::min<LONG>(t / 7, 15);  // 0..6 -> 0, ..., 98..104 -> 14, 105..110 -> 15
    // Column 104 gives 104 * 16 / 111 = 14 and column 105 gives 15, which leaves six columns for
    // the last cell. Row 50 lies in cell 7.
    EXPECT_EQ(dst.At(t, 50), src.At(cell, 50 / 7)) << "column " << t;
    EXPECT_EQ(dst.At(50, t), src.At(50 / 7, cell)) << "row " << t << ", counted from the bottom";
  }
}

TEST(Stretch, ShrinkingSamplesTheLeftEdgeOfEachSpan) {
  const Surface src = NamedSource(8, 1);
  Surface dst(3, 1, kPaper);
  const RECTL all = dst.Bounds();
  Stretch(dst, {&all, 1}, {0, 0, 3, 1}, src, {0, 0, 8, 1});
  // Target x reads source x * 8 / 3 rounded down: 0, 2 and 5. The pixels between are skipped, not
  // averaged.
  EXPECT_EQ(dst.At(0, 0), src.At(0, 0));
  EXPECT_EQ(dst.At(1, 0), src.At(2, 0));
  EXPECT_EQ(dst.At(2, 0), src.At(5, 0));
}

struct StretchCase {
  const char *name;
  // The source rectangle comes first here, while Stretch takes the target rectangle before the
  // source.
  RECTL from, to, clip;
};

TEST(Stretch, EveryPixelFollowsTheMapping) {
  const Surface src = NamedSource(9, 7);
  const RECTL wide{-50, -50, 50, 50};
  // Trimming must not shift the mapping. With the target starting at -6 and 16 wide, column 0
  // reads source 6 * 9 / 16 = 3, not 0. With the source starting at -3 and doubled, columns 0 to 5
  // are black and column 6 reads source 0.
  const std::vector<StretchCase> cases = {
      {"identity", {0, 0, 9, 7}, {2, 3, 11, 10}, wide},
      {"enlarge x3", {1, 1, 5, 4}, {0, 0, 12, 9}, wide},
      {"uneven enlarge", {0, 0, 4, 3}, {1, 2, 12, 12}, wide},
      {"shrink", {0, 0, 9, 7}, {3, 3, 7, 6}, wide},
      {"mixed", {2, 0, 5, 7}, {0, 4, 13, 7}, wide},
      {"source off the left and bottom", {-3, -2, 4, 3}, {0, 0, 14, 10}, wide},
      {"source off the right and top", {6, 5, 12, 9}, {1, 1, 13, 9}, wide},
      {"source wholly outside", {20, 20, 24, 23}, {2, 2, 10, 8}, wide},
      {"target off the surface", {0, 0, 9, 7}, {-6, -4, 10, 12}, wide},
      {"clipped", {0, 0, 9, 7}, {0, 0, 14, 12}, {3, 2, 9, 10}},
      {"clipped off the target", {0, 0, 9, 7}, {0, 0, 5, 5}, {6, 6, 12, 12}},
      {"enlarge x5, runs cut by the clip", {1, 1, 4, 3}, {-3, 0, 14, 12}, {2, 1, 13, 11}},
      {"enlarge by runs, source off the left", {-1, -1, 2, 2}, {0, 0, 14, 12}, wide},
      {"narrower than a copy block", {0, 0, 2, 2}, {5, 0, 8, 12}, wide},
      {"exactly one copy block wide", {0, 0, 3, 4}, {2, 0, 10, 12}, wide},
  };
  for (const StretchCase &c : cases) {
    Surface dst(14, 12, kPaper);
    Stretch(dst, {&c.clip, 1}, c.to, src, c.from);
    ExpectStretch(dst, src, c.from, c.to, c.clip, c.name);
    // The assertion sits in a helper, so the loop has to stop itself after a mismatch.
    if (HasFatalFailure()) return;
  }
}

TEST(Stretch, SeveralClipRectanglesEachGetTheirPart) {
  const Surface src = NamedSource(5, 5);
  Surface dst(16, 16, kPaper);
  // The second clip starts at x = 10, inside the three-pixel cell 9 to 11, so its first run is cut
  // short. Column 15 is within the clip but past the target and stays paper.
  const RECTL clip[] = {{0, 0, 4, 16}, {10, 3, 16, 9}};
  const RECTL to{0, 0, 15, 15};
  Stretch(dst, clip, to, src, {0, 0, 5, 5});
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) {
      const bool drawn = RectContains(to, {x, y}) && (RectContains(clip[0], {x, y}) || RectContains(clip[1], {x, y}));
      EXPECT_EQ(dst.At(x, y), drawn ? src.At(x / 3, y / 3) : kPaper) << x << "," << y;
    }
}

TEST(Stretch, EmptyOrInvertedRectanglesDrawNothing) {
  const Surface src = NamedSource(4, 4);
  const RECTL all{0, 0, 8, 8};
  // In order: a source without width, a target without height, an inverted source and an inverted
  // target. An empty source must leave paper, not the black used outside a source.
  const std::vector<std::pair<RECTL, RECTL>> cases = {
      {{0, 0, 0, 4}, {0, 0, 8, 8}},
      {{0, 0, 4, 4}, {0, 0, 8, 0}},
      {{4, 0, 0, 4}, {0, 0, 8, 8}},
      {{0, 0, 4, 4}, {8, 8, 0, 0}},
  };
  for (const auto &[from, to] : cases) {
    Surface dst(8, 8, kPaper);
    Stretch(dst, {&all, 1}, to, src, from);
    for (LONG i = 0; i < 64; ++i) ASSERT_EQ(dst.Data()[i], kPaper);
  }
}

TEST(Stretch, WideTargetsAreMappedAcrossTheirWholeWidth) {
  // Rows longer than the short-row copy, and wider than a stack buffer
  // would hold; repeated rows included.
  const Surface src = NamedSource(7, 2);
  // Neither width divides by 7, so the runs differ in length by a pixel. The five rows read source
  // rows 0, 0, 0, 1 and 1.
  for (LONG width : {600, 5003}) {
    Surface dst(width, 5, kPaper);
    const RECTL all = dst.Bounds();
    const RECTL to{0, 0, width, 5};
    Stretch(dst, {&all, 1}, to, src, {0, 0, 7, 2});
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < width; ++x)
        ASSERT_EQ(dst.At(x, y), Expected(src, {0, 0, 7, 2}, to, x, y)) << width << " wide, at " << x << "," << y;
  }
}

TEST(Stretch, AGridIsWhatLinesDrawnOverTheCopyWouldGive) {
  const struct {
    const char *name;
    RECTL from, to;
    LONG step;
  } cases[] = {
      {"enlarged by 7, run by run", {0, 0, 16, 16}, {2, 1, 113, 112}, 7},
      {"enlarged by 3, run by run", {0, 0, 40, 20}, {0, 0, 119, 59}, 3},
      {"enlarged by 2, a store a run", {0, 0, 30, 10}, {1, 0, 60, 19}, 2},
      {"enlarged by 8, a store a run", {0, 0, 12, 9}, {0, 0, 95, 71}, 8},
      {"enlarged by 9, past a store", {0, 0, 12, 9}, {0, 0, 107, 80}, 9},
      {"enlarged by 5, the grid off the runs' ends", {0, 0, 16, 8}, {0, 0, 80, 40}, 4},
      {"enlarged by 4.125, runs of two lengths", {0, 0, 16, 8}, {0, 0, 66, 33}, 4},
      {"enlarged by 1.5, through the map", {0, 0, 40, 20}, {0, 0, 60, 30}, 3},
      {"unscaled", {0, 0, 30, 30}, {0, 0, 30, 30}, 5},
      {"shrunk", {0, 0, 60, 40}, {0, 0, 30, 20}, 4},
      {"partly off the source", {-3, -2, 10, 12}, {0, 0, 90, 97}, 7},
      {"wider than a row of 2048", {0, 0, 700, 3}, {0, 0, 4899, 20}, 7},
  };
  // Some source rectangles reach past these 40 by 30 pixels, so the grid also has to appear over
  // black.
  const Surface src = NamedSource(40, 30);
  constexpr Pixel kWhite = 0xFFFFFF, kPaperGrey = 0x808080;
  for (const auto &c : cases) {
    for (int pieces = 1; pieces <= 2; ++pieces) {
      // Three spare pixels to the right and above show whether a grid line runs past the target.
      const LONG w = c.to.xRight + 3, h = c.to.yTop + 3;
      // Two pieces leave a gap and start at different rows and columns, so grid lines must be
      // found from the middle of the target too.
      const std::vector<RECTL> clip =
          pieces == 1 ? std::vector<RECTL>{{0, 0, w, h}} : std::vector<RECTL>{{0, 0, w / 3, h}, {w / 2, 4, w, h / 2}};
      std::vector<LONG> rows, columns;
      // Lines take the last pixel of each step, in rising order, and leave out the target's final
      // row and column. For the first case that gives rows 7, 14, up to 105.
      for (LONG y = c.to.yBottom + c.step - 1; y < c.to.yTop - 1; y += c.step) rows.push_back(y);
      for (LONG x = c.to.xLeft + c.step - 1; x < c.to.xRight - 1; x += c.step) columns.push_back(x);
      Surface lines(w, h, kPaperGrey), grid(w, h, kPaperGrey);
      Stretch(lines, clip, c.to, src, c.from);
      // DrawLine includes both ends, hence the -1 on the exclusive edges. Rows and columns share
      // one colour, so their order does not matter where they cross.
      for (LONG y : rows) DrawLine(lines, clip, {c.to.xLeft, y}, {c.to.xRight - 1, y}, kWhite);
      for (LONG x : columns) DrawLine(lines, clip, {x, c.to.yBottom}, {x, c.to.yTop - 1}, kWhite);
      // A new map for each call, so nothing carries over from another case or clip.
      ColumnMap map;
      Stretch(grid, clip, c.to, src, c.from, {kWhite, rows, columns}, &map);
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
          ASSERT_EQ(grid.At(x, y), lines.At(x, y)) << c.name << ", " << pieces << " piece(s), at " << x << "," << y;
    }
  }
}

TEST(Stretch, ExtremeRectanglesStayExact) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min();
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  const Surface src = NamedSource(4, 4);
  const RECTL all{0, 0, 6, 6};
  // With a 32-bit LONG the first target is 2^32 - 1 wide, and its columns 0 to 5 read source
  // column 2. In the second case, neighbouring target pixels are about 716 million source pixels
  // apart: column 3 reads -1 and column 4 reads 715827882, so the result is black.
  const std::vector<std::pair<RECTL, RECTL>> cases = {
      {{0, 0, 4, 4}, {kMin, kMin, kMax, kMax}},
      {{kMin, kMin, kMax, kMax}, {0, 0, 6, 6}},
      {{kMin, 0, 3, 4}, {-2, 0, kMax, 6}},
  };
  for (const auto &[from, to] : cases) {
    Surface dst(6, 6, kPaper);
    Stretch(dst, {&all, 1}, to, src, from);
    ExpectStretch(dst, src, from, to, all, "extreme");
  }
}

TEST(CopyRect, CopiesUnscaledWithBlackBeyondTheSource) {
  const Surface src = NamedSource(4, 3);
  Surface dst(8, 6, kPaper);
  const RECTL all = dst.Bounds();
  CopyRect(dst, {&all, 1}, {2, 1}, src, {-1, 1, 3, 4});
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 8; ++x) {
      const bool drawn = x >= 2 && x < 6 && y >= 1 && y < 4;
      // Target (2,1) shows source (-1,1), so source x is x - 3 and source y equals y. Column 2
      // falls left of the source and row 3 above its three rows, so both are black.
      const Pixel expected = !drawn ? kPaper : (x == 2 || y == 3) ? 0 : src.At(x - 3, y);
      EXPECT_EQ(dst.At(x, y), expected) << x << "," << y;
    }
}

TEST(CopyRect, ATargetNearTheLargestCoordinateIsTrimmedNotWrapped) {
  const Surface src = NamedSource(4, 4);
  Surface dst(4, 4, kPaper);
  const RECTL all = dst.Bounds();
  // Adding the width of 4 to this left edge would pass the largest LONG; a wrapped right edge
  // could land on the surface.
  CopyRect(dst, {&all, 1}, {std::numeric_limits<LONG>::max() - 1, 0}, src, {0, 0, 4, 4});
  for (LONG i = 0; i < 16; ++i) EXPECT_EQ(dst.Data()[i], kPaper);
}

}  // namespace
}  // namespace pm::raster
