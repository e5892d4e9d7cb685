// SPDX-License-Identifier: MIT
// The plan of the view: the corners of the stretched copy and the grid.
#include <gtest/gtest.h>

#include <vector>

#include "geometry.h"
#include "viewplan.h"

namespace {

bool operator==(const POINTL &a, const POINTL &b) { return a.x == b.x && a.y == b.y; }

std::vector<LONG> HorizontalPositions(const ViewPlan &plan) {
  std::vector<LONG> ys;
  for (const GridLine &line : plan.aGridLines)
    if (line.ptlFrom.y == line.ptlTo.y && line.ptlFrom.x == 0) ys.push_back(line.ptlFrom.y);
  return ys;
}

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
  const POINTL expected[4] = {{0, 0}, {111, 111}, {100, 185}, {116, 201}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(plan.aptlBlt[i] == expected[i]) << "point " << i;
  EXPECT_TRUE(plan.fCrosshatch);

  const std::vector<LONG> positions = {6, 13, 20, 27, 34, 41, 48, 55, 62, 69, 76, 83, 90, 97, 104};
  ASSERT_EQ(plan.aGridLines.size(), 30u);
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
    if (!c.positions.empty()) {
      const GridLine last = plan.aGridLines[plan.aGridLines.size() - 1];
      EXPECT_TRUE(last.ptlFrom == (POINTL{c.positions.back(), 0}));
      EXPECT_TRUE(last.ptlTo == (POINTL{c.positions.back(), c.cClient}));
    }
  }
}

TEST(ViewPlan, NonSquareBlockHasOneLinePerInnerBoundary) {
  const ViewPlan plan = ComputeViewPlan(StateWith(5, 4, 3, 1), {10, 10});
  EXPECT_EQ(HorizontalPositions(plan), (std::vector<LONG>{4, 9}));
  ASSERT_EQ(plan.aGridLines.size(), 5u);
  EXPECT_TRUE(plan.aGridLines[2].ptlFrom == (POINTL{4, 0}));
  EXPECT_TRUE(plan.aGridLines[2].ptlTo == (POINTL{4, 14}));
  EXPECT_TRUE(plan.aGridLines[4].ptlFrom == (POINTL{14, 0}));
}

TEST(ViewPlan, SourceIsNotClampedToTheScreen) {
  struct Case {
    POINTL ptl;
    POINTL ptlLowerLeft, ptlUpperRight;
  };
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
  const Case cases[] = {
      {"position would wrap past 32767", 20, 32767, 1638},  // 19, 39, ..., 32759
      {"step of zero", 0, 111, 1},
      {"negative step", -4, 111, 1},
      {"negative client", 7, -20, 0},
  };
  for (const Case &c : cases) {
    AppState state = StateWith(7, 16, 16, 1);
    state.pos.sMagnification = c.sMagnification;
    state.cxClient = state.cyClient = c.cClient;
    const ViewPlan plan = ComputeViewPlan(state, {0, 0});
    EXPECT_EQ(plan.aGridLines.size(), 2 * c.cPerDirection) << c.what;
  }
}

}  // namespace
