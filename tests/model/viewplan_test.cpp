// SPDX-License-Identifier: MIT
// The plan of the view: the corners of the stretched copy and the grid.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sizing.h"
#include "viewplan.h"

namespace {

// Used inside EXPECT_TRUE throughout, because EXPECT_EQ compares within gtest's own templates,
// where lookup does not find an operator from this unnamed namespace.
bool operator==(const POINTL &a, const POINTL &b) { return a.x == b.x && a.y == b.y; }

// A line counts as horizontal when both ends share a y and it starts at the left edge. The order
// of the plan is kept, so the result can be compared directly with an ascending list.
std::vector<LONG> HorizontalPositions(const ViewPlan &plan) {
  std::vector<LONG> ys;
  for (const GridLine &line : plan.aGridLines)
    if (line.ptlFrom.y == line.ptlTo.y && line.ptlFrom.x == 0) ys.push_back(line.ptlFrom.y);
  return ys;
}

// The fields have to be set before ComputeStartGeometry, which derives the client size from them:
// 16 x 7 = 112, less one with the crosshatch on. The work is done in the global app, but the
// caller gets a copy that it can bend without changing app.
AppState StateWith(SHORT sMagnification, SHORT cxSource, SHORT cySource, USHORT fCrosshatch) {
  app = AppState{};
  app.pos.sMagnification = sMagnification;
  app.pos.cxSource = cxSource;
  app.pos.cySource = cySource;
  app.pos.fCrosshatch = fCrosshatch;
  ComputeStartGeometry(4, 4);
  return app;
}

TEST(ViewPlan, DefaultsAtPointer100x200) {
  const ViewPlan plan = ComputeViewPlan(StateWith(7, 16, 16, 1), {100, 200});
  // The points are the target's two corners, then the source's. The source's upper right corner is
  // exclusive and the pointer is in its top row: 200 - 16 + 1 = 185 at the bottom, 185 + 16 = 201
  // at the top. To the right it runs from 100 to 116.
  const POINTL expected[4] = {{0, 0}, {111, 111}, {100, 185}, {116, 201}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(plan.aptlBlt[i] == expected[i]) << "point " << i;
  EXPECT_TRUE(plan.fCrosshatch);

  const std::vector<LONG> positions = {6, 13, 20, 27, 34, 41, 48, 55, 62, 69, 76, 83, 90, 97, 104};
  ASSERT_EQ(plan.aGridLines.size(), 30u);
  // One index runs through both loops, so the test also fixes the order in which the lines are
  // drawn.
  std::size_t i = 0;
  for (LONG y : positions) {  // every horizontal line first
    const GridLine line = plan.aGridLines[i++];
    EXPECT_TRUE(line.ptlFrom == (POINTL{0, y}) && line.ptlTo == (POINTL{111, y})) << "horizontal " << y;
  }
  for (LONG x : positions) {
    const GridLine line = plan.aGridLines[i++];
    EXPECT_TRUE(line.ptlFrom == (POINTL{x, 0}) && line.ptlTo == (POINTL{x, 111})) << "vertical " << x;
  }
}

TEST(ViewPlan, CrosshatchOffHasNoGrid) {
  const ViewPlan plan = ComputeViewPlan(StateWith(7, 16, 16, 0), {100, 200});
  // Without the grid the client keeps its full 16 x 7 = 112 pixels; the source corners do not
  // change.
  const POINTL expected[4] = {{0, 0}, {112, 112}, {100, 185}, {116, 201}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(plan.aptlBlt[i] == expected[i]) << "point " << i;
  EXPECT_FALSE(plan.fCrosshatch);
  EXPECT_TRUE(plan.aGridLines.empty());
}

TEST(ViewPlan, GridLineCounts) {
  struct Case {
    SHORT sMagnification, cSource;
    std::vector<LONG> positions;  // of each direction
    LONG cClient;
  };
  // Lines lie at m - 1, 2m - 1 and so on while below the client less one. At factor 3 with 2
  // pixels the client is 5, so 2 is below 4 and gets a line, but the next position, 5, does not.
  const Case cases[] = {
      {20, 16, {19, 39, 59, 79, 99, 119, 139, 159, 179, 199, 219, 239, 259, 279, 299}, 319},
      {3, 2, {2}, 5},
      {3, 1, {}, 2},  // 2 is not below 1
  };
  for (const Case &c : cases) {
    const ViewPlan plan = ComputeViewPlan(StateWith(c.sMagnification, c.cSource, c.cSource, 1), {0, 0});
    EXPECT_TRUE(plan.fCrosshatch);
    EXPECT_EQ(plan.aptlBlt[1].x, c.cClient);
    EXPECT_EQ(HorizontalPositions(plan), c.positions) << "factor " << c.sMagnification;
    ASSERT_EQ(plan.aGridLines.size(), 2 * c.positions.size());
    // With no lines at all, size() - 1 would wrap round to a huge index, so the last line is
    // looked at only when there is one.
    if (!c.positions.empty()) {
      const GridLine last = plan.aGridLines[plan.aGridLines.size() - 1];
      EXPECT_TRUE(last.ptlFrom == (POINTL{c.positions.back(), 0}));
      EXPECT_TRUE(last.ptlTo == (POINTL{c.positions.back(), c.cClient}));
    }
  }
}

TEST(ViewPlan, NonSquareBlockHasOneLinePerInnerBoundary) {
  // The client is 5 x 4 - 1 = 19 wide and 5 x 3 - 1 = 14 high. That gives horizontal lines at 4
  // and 9 and vertical ones at 4, 9 and 14, so index 2 is the first vertical line and index 4 the
  // last.
  const ViewPlan plan = ComputeViewPlan(StateWith(5, 4, 3, 1), {10, 10});
  EXPECT_EQ(HorizontalPositions(plan), (std::vector<LONG>{4, 9}));
  ASSERT_EQ(plan.aGridLines.size(), 5u);
  EXPECT_TRUE(plan.aGridLines[2].ptlFrom == (POINTL{4, 0}));
  EXPECT_TRUE(plan.aGridLines[2].ptlTo == (POINTL{4, 14}));
  EXPECT_TRUE(plan.aGridLines[4].ptlFrom == (POINTL{14, 0}));
}

// The lines of a plan split by direction, each checked to run across the
// whole client: horizontal ones first, then vertical ones.
struct Lines {
  std::vector<LONG> horizontal, vertical;
};

// What is not horizontal has to pass as vertical, so a slanted or shortened line cannot slip
// through unnoticed. The far ends are checked against the plan's own client corner, aptlBlt[1],
// whatever size the caller chose.
Lines SplitLines(const ViewPlan &plan) {
  Lines lines;
  for (const GridLine &line : plan.aGridLines) {
    if (line.ptlFrom.y == line.ptlTo.y && line.ptlFrom.x != line.ptlTo.x) {
      EXPECT_TRUE(lines.vertical.empty()) << "a horizontal line after a vertical one";
      EXPECT_TRUE(line.ptlFrom.x == 0 && line.ptlTo.x == plan.aptlBlt[1].x) << "horizontal at " << line.ptlFrom.y;
      lines.horizontal.push_back(line.ptlFrom.y);
    } else {
      EXPECT_TRUE(line.ptlFrom.x == line.ptlTo.x && line.ptlFrom.y == 0 && line.ptlTo.y == plan.aptlBlt[1].y)
          << "vertical at " << line.ptlFrom.x;
      lines.vertical.push_back(line.ptlFrom.x);
    }
  }
  return lines;
}

std::vector<LONG> Positions(LONG first, LONG step, std::size_t count) {
  std::vector<LONG> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(first + static_cast<LONG>(i) * step);
  return out;
}

TEST(ViewPlan, EachDirectionStopsStrictlyBelowItsOwnEdge) {
  // A client that is a whole multiple of the factor (an off-grid resize
  // leaves one) has no line on its last boundary: m - 1, 2m - 1, ... stop
  // strictly below the client less one. One pixel more and that line comes.
  struct Case {
    const char *what;
    SHORT sMagnification, cxSource, cySource;
    USHORT fCrosshatch;
    SHORT cxClient, cyClient;
    std::vector<LONG> horizontal, vertical;
  };
  const std::vector<LONG> fifteen = Positions(6, 7, 15), sixteen = Positions(6, 7, 16);
  // The width decides the vertical lines and the height the horizontal ones. At 112 the limit is
  // 111, and the position 111 is not below it, so fifteen lines remain; at 113 the limit is 112
  // and the sixteenth appears.
  const Case cases[] = {
      {"the rules' own client", 7, 16, 16, 1, 111, 111, fifteen, fifteen},
      {"a whole multiple wide", 7, 16, 16, 1, 112, 111, fifteen, fifteen},
      {"a whole multiple high", 7, 16, 16, 1, 111, 112, fifteen, fifteen},
      {"one past a multiple wide", 7, 16, 16, 1, 113, 111, fifteen, sixteen},
      {"one past a multiple high", 7, 16, 16, 1, 111, 113, sixteen, fifteen},
      {"whole multiples without the grid", 7, 16, 16, 0, 112, 112, {}, {}},
      {"a block taller than wide", 5, 4, 7, 1, 19, 34, {4, 9, 14, 19, 24, 29}, {4, 9, 14}},
      {"a block wider than tall", 4, 6, 2, 1, 23, 7, {3}, {3, 7, 11, 15, 19}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AppState state = StateWith(c.sMagnification, c.cxSource, c.cySource, c.fCrosshatch);
    // The client is set after the start geometry, as a resize would do, so it no longer has to
    // match factor times source.
    state.cxClient = c.cxClient;
    state.cyClient = c.cyClient;
    const ViewPlan plan = ComputeViewPlan(state, {0, 0});
    EXPECT_TRUE(plan.aptlBlt[1] == (POINTL{c.cxClient, c.cyClient}));
    const Lines lines = SplitLines(plan);
    EXPECT_EQ(lines.horizontal, c.horizontal);
    EXPECT_EQ(lines.vertical, c.vertical);
  }
}

TEST(ViewPlan, EachAxisOfTheSourceFollowsItsOwnSizeAndPointer) {
  struct Case {
    SHORT sMagnification, cxSource, cySource;
    USHORT fCrosshatch;
    POINTL ptl;
    POINTL ptlClient, ptlLowerLeft, ptlUpperRight;
  };
  // Moving the pointer along one axis must leave the source's other axis alone. For 3 rows with
  // the pointer at 50 the bottom is 50 - 3 + 1 = 48 and the top 51, while the columns stay at 10
  // to 14.
  const Case cases[] = {
      {5, 4, 3, 1, {10, 10}, {19, 14}, {10, 8}, {14, 11}},
      {5, 4, 3, 1, {10, 50}, {19, 14}, {10, 48}, {14, 51}},  // the pointer up alone
      {5, 4, 3, 1, {60, 10}, {19, 14}, {60, 8}, {64, 11}},   // right alone
      {3, 2, 9, 0, {100, 200}, {6, 27}, {100, 192}, {102, 201}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cxSource << " x " << c.cySource << " at " << c.ptl.x << "," << c.ptl.y);
    const ViewPlan plan = ComputeViewPlan(StateWith(c.sMagnification, c.cxSource, c.cySource, c.fCrosshatch), c.ptl);
    EXPECT_TRUE(plan.aptlBlt[0] == (POINTL{0, 0}));
    EXPECT_TRUE(plan.aptlBlt[1] == c.ptlClient);
    EXPECT_TRUE(plan.aptlBlt[2] == c.ptlLowerLeft);
    EXPECT_TRUE(plan.aptlBlt[3] == c.ptlUpperRight);
  }
}

TEST(ViewPlan, SourceIsNotClampedToTheScreen) {
  struct Case {
    POINTL ptl;
    POINTL ptlLowerLeft, ptlUpperRight;
  };
  // A pointer at y 3 puts the bottom at 3 - 16 + 1 = -12, which is kept. In the last case
  // 0x7FFFFFF8 + 16 passes the largest LONG and must wrap to a negative value; signed overflow is
  // undefined in C++, so the sum has to be formed in unsigned arithmetic.
  const Case cases[] = {
      {{100, 3}, {100, -12}, {116, 4}},
      {{1020, 700}, {1020, 685}, {1036, 701}},
      {{-5, 0}, {-5, -15}, {11, 1}},
      {{0x7FFFFFF8, 0x7FFFFFFF}, {0x7FFFFFF8, 0x7FFFFFF0}, {LONG(0x80000008), LONG(0x80000000)}},  // 32-bit wrap
  };
  const AppState state = StateWith(7, 16, 16, 1);
  for (const Case &c : cases) {
    const ViewPlan plan = ComputeViewPlan(state, c.ptl);
    EXPECT_TRUE(plan.aptlBlt[2] == c.ptlLowerLeft) << c.ptl.x << "," << c.ptl.y;
    EXPECT_TRUE(plan.aptlBlt[3] == c.ptlUpperRight) << c.ptl.x << "," << c.ptl.y;
  }
}

TEST(ViewPlan, SizesAreSignExtended) {
  AppState state = StateWith(7, 16, 16, 0);
  // Negative sizes have to keep their sign when widened to LONG: 10 + -2 gives 8, where zero
  // extension would give 65544.
  state.cxClient = -3;
  state.pos.cxSource = -2;
  const ViewPlan plan = ComputeViewPlan(state, {10, 10});
  EXPECT_EQ(plan.aptlBlt[1].x, -3);
  EXPECT_EQ(plan.aptlBlt[3].x, 8);
}

TEST(ViewPlan, DamagedStateGivesAFiniteGrid) {
  struct Case {
    const char *what;
    SHORT sMagnification, cClient;
    std::size_t cPerDirection;
  };
  // The grid loop must end even when the next position does not grow. A factor of 0 starts at -1
  // and stays there, and -4 starts at -5 and moves down, so each gives a single line. At factor 20
  // the position after 32759 would be 32779, too large for a SHORT.
  const Case cases[] = {
      {"position would wrap past 32767", 20, 32767, 1638},  // 19, 39, ..., 32759
      {"step of zero", 0, 111, 1},
      {"negative step", -4, 111, 1},
      {"negative client", 7, -20, 0},
  };
  for (const Case &c : cases) {
    AppState state = StateWith(7, 16, 16, 1);
    // The damage is done to the copy after a sound start, so ComputeStartGeometry never sees these
    // values and the plan alone has to cope with them.
    state.pos.sMagnification = c.sMagnification;
    state.cxClient = state.cyClient = c.cClient;
    const ViewPlan plan = ComputeViewPlan(state, {0, 0});
    EXPECT_EQ(plan.aGridLines.size(), 2 * c.cPerDirection) << c.what;
  }
}

}  // namespace

// A size the desktop imposes on the window (a tile, a whole output, a
// shrink): the view fills it with whole cells of the factor from its
// upper-left, the last column and row cut where the window ends, and the
// grid stays between the cells. The record is not touched.
TEST(ViewPlan, AnImposedSizeIsFilledWithCellsFromTheUpperLeft) {
  struct Case {
    const char *what;
    SHORT cxWindow, cyWindow;
    SHORT sMagnification;
    USHORT fCrosshatch;
  };
  const Case cases[] = {
      {"a tile", 1014, 742, 7, 1},
      {"a whole output, no grid", 1024, 768, 7, 0},
      {"a shrink by two", 109, 109, 7, 1},
      {"one more than the block", 112, 112, 7, 1},
      {"a wide, low window", 300, 20, 20, 1},
  };
  constexpr POINTL kPointer{400, 300};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AppState state = StateWith(c.sMagnification, 16, 16, c.fCrosshatch);
    const PositionRecord stored = state.pos;
    state.cxWindow = c.cxWindow;
    state.cyWindow = c.cyWindow;
    const ViewPlan plan = ComputeViewPlan(state, kPointer);
    const LONG m = c.sMagnification, f = c.fCrosshatch;
    const LONG columns = plan.aptlBlt[3].x - plan.aptlBlt[2].x, rows = plan.aptlBlt[3].y - plan.aptlBlt[2].y;
    const LONG width = plan.aptlBlt[1].x - plan.aptlBlt[0].x, height = plan.aptlBlt[1].y - plan.aptlBlt[0].y;
    // The pointer's pixel is the upper-left cell, at the window's top.
    EXPECT_EQ(plan.aptlBlt[2].x, kPointer.x);
    EXPECT_EQ(plan.aptlBlt[3].y, kPointer.y + 1);
    EXPECT_EQ(plan.aptlBlt[0].x, 0);
    EXPECT_EQ(plan.aptlBlt[1].y, c.cyWindow);
    // Whole cells of the factor, as many as reach into the window, the last cut.
    EXPECT_EQ(width + f, columns * m);
    EXPECT_EQ(height + f, rows * m);
    EXPECT_GE(width, c.cxWindow);
    EXPECT_LT(width - m, c.cxWindow);
    EXPECT_LE(plan.aptlBlt[0].y, 0);
    EXPECT_GT(plan.aptlBlt[0].y + m, 0);
    // The grid: a line below each row of cells and right of each column,
    // counted from the window's upper-left, across the whole window.
    if (f != 0) {
      const std::vector<LONG> ys = HorizontalPositions(plan);
      ASSERT_FALSE(ys.empty());
      for (std::size_t k = 0; k < ys.size(); ++k) {
        EXPECT_EQ(ys[ys.size() - 1 - k], c.cyWindow - static_cast<LONG>(k + 1) * m) << "horizontal line " << k;
      }
      EXPECT_LT(ys.front(), m);
      for (const GridLine &line : plan.aGridLines) {
        if (line.ptlFrom.x != line.ptlTo.x) continue;
        EXPECT_EQ((line.ptlFrom.x + 1) % m, 0);
        EXPECT_LE(line.ptlFrom.y, 0);
        EXPECT_EQ(line.ptlTo.y, c.cyWindow);
      }
    } else {
      EXPECT_TRUE(plan.aGridLines.empty());
    }
    EXPECT_EQ(std::memcmp(&state.pos, &stored, sizeof stored), 0);
  }
}

// The window at the program's own size, told as such, shows the record's
// block exactly as before it was told.
TEST(ViewPlan, TheOwnSizeToldShowsTheRecordsBlock) {
  AppState state = StateWith(7, 16, 16, 1);
  state.cxClient = 139;  // a resize off the grid: 19 columns stretched over 139
  state.pos.cxSource = 20;
  const ViewPlan before = ComputeViewPlan(state, {100, 200});
  state.cxWindow = 139;
  state.cyWindow = 111;
  const ViewPlan after = ComputeViewPlan(state, {100, 200});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(after.aptlBlt[i] == before.aptlBlt[i]) << "point " << i;
  EXPECT_EQ(after.aGridLines.size(), before.aGridLines.size());
}
