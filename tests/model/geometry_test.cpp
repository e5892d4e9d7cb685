// SPDX-License-Identifier: MIT
// The sizing rules, checked against worked examples with the default record
// and a sizing border of 4 pixels (borders of 8 across and up).
#include <gtest/gtest.h>

#include "geometry.h"

namespace {

// Checks the sizing arithmetic on the global `app`, with no window involved. A source size times
// the factor gives the nominal size; the client is one pixel less while the crosshatch is on, and
// the frame adds the borders. Changing the factor works from the nominal size and rounds the
// source up, while a tracked frame works back from the client and rounds it down. SetUp gives each
// test a fresh record and start geometry, and tests that loop over start states reset `app`
// themselves.
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    app = AppState{};
    ComputeStartGeometry(4, 4);
  }
};

TEST_F(Geometry, StartUpFromDefaults) {
  // 16 source pixels at factor 7 make 112. The crosshatch is on by default, so the client is 111,
  // and the borders of 8 bring the frame to 119.
  EXPECT_EQ(app.cxNominal, 112);
  EXPECT_EQ(app.cyNominal, 112);
  EXPECT_EQ(app.cxClient, 111);
  EXPECT_EQ(app.cyClient, 111);
  EXPECT_EQ(app.cxBorders, 8);
  EXPECT_EQ(app.cyBorders, 8);
  const FrameSize frame = FrameExtent();
  EXPECT_EQ(frame.cx, 119);
  EXPECT_EQ(frame.cy, 119);
}

TEST_F(Geometry, StartUpFollowsCrosshatchBorderAndShape) {
  struct Case {
    USHORT fCrosshatch;
    SHORT sMagnification, cxSource, cySource, sBorder;
    SHORT cxFrame, cyFrame;
  };
  // clang-format off
  const Case cases[] = {
      {0, 7, 16, 16, 4, 120, 120},
      {1, 7, 16, 16, 1, 113, 113},  // 111 + 2b
      {1, 7, 16, 16, 6, 123, 123},
      {1, 3, 20, 10, 4, 67, 37},
      {0, 20, 2, 1, 4, 48, 28},
  };
  // clang-format on
  for (const Case &c : cases) {
    // Nothing may carry over from the case before. For factor 3 with a 20 by 10 source, 60 - 1 + 8
    // gives 67 across and 30 - 1 + 8 gives 37 up.
    app = AppState{};
    app.pos.fCrosshatch = c.fCrosshatch;
    app.pos.sMagnification = c.sMagnification;
    app.pos.cxSource = c.cxSource;
    app.pos.cySource = c.cySource;
    ComputeStartGeometry(c.sBorder, c.sBorder);
    const FrameSize frame = FrameExtent();
    EXPECT_EQ(frame.cx, c.cxFrame) << "factor " << c.sMagnification << " border " << c.sBorder;
    EXPECT_EQ(frame.cy, c.cyFrame) << "factor " << c.sMagnification << " border " << c.sBorder;
  }
}

TEST_F(Geometry, ProductsKeepTheirLow16Bits) {
  app.pos.sMagnification = 20;
  app.pos.cxSource = 2000;  // 40000 wraps to -25536
  app.pos.cySource = 1;
  ComputeStartGeometry(4, 4);
  EXPECT_EQ(app.cxNominal, -25536);
  // The grid pixel comes off after the product has wrapped, so the client is one less than the
  // wrapped value.
  EXPECT_EQ(app.cxClient, -25537);
}

TEST_F(Geometry, FactorTableFromNominal112) {
  struct Row {
    SHORT sFactor, cSource, cClient;
  };
  const Row rows[] = {
      {3, 38, 113}, {4, 28, 111},  {5, 23, 114},  {6, 19, 113},  {7, 16, 111}, {8, 14, 111},
      {9, 13, 116}, {10, 12, 119}, {11, 11, 120}, {12, 10, 119}, {13, 9, 116}, {14, 8, 111},
      {15, 8, 119}, {16, 7, 111},  {17, 7, 118},  {18, 7, 125},  {19, 6, 113}, {20, 6, 119},
  };
  // With the crosshatch on this takes the client plus one, 111 + 1, so the nominal size stays 112.
  RememberNominalSize();
  ASSERT_EQ(app.cxNominal, 112);
  for (const Row &r : rows) {
    // The source is rounded up: at factor 9, (112 + 8) / 9 is 13 and the client is 13 * 9 - 1 =
    // 116. Every factor starts from the nominal 112 and not from the last client. After factor 3
    // has made 114, factor 4 still gives 28 columns, where starting from 114 would give 29.
    SetMagnification(r.sFactor);
    EXPECT_EQ(app.pos.sMagnification, r.sFactor);
    EXPECT_EQ(app.pos.cxSource, r.cSource) << "factor " << r.sFactor;
    EXPECT_EQ(app.pos.cySource, r.cSource) << "factor " << r.sFactor;
    EXPECT_EQ(app.cxClient, r.cClient) << "factor " << r.sFactor;
    EXPECT_EQ(app.cyClient, r.cClient) << "factor " << r.sFactor;
    EXPECT_EQ(app.cxNominal, 112);
    EXPECT_EQ(app.cyNominal, 112);
  }
}

TEST_F(Geometry, FactorStepsReturnToTheStartingSize) {
  struct Step {
    SHORT sFactor;
    SHORT cSource, cClientOn, cClientOff;
  };
  const Step steps[] = {{5, 23, 114, 115}, {9, 13, 116, 117}, {7, 16, 111, 112}, {3, 38, 113, 114}, {7, 16, 111, 112}};
  for (USHORT fCrosshatch : {USHORT{1}, USHORT{0}}) {
    app = AppState{};
    app.pos.fCrosshatch = fCrosshatch;
    ComputeStartGeometry(4, 4);
    for (const Step &s : steps) {
      SetMagnification(s.sFactor);
      EXPECT_EQ(app.pos.cxSource, s.cSource) << "factor " << s.sFactor;
      // The source is the same either way; only the client differs, by the grid pixel. Factor 5
      // gives 23 * 5 = 115 with the crosshatch off and 114 with it on.
      EXPECT_EQ(app.cxClient, fCrosshatch ? s.cClientOn : s.cClientOff) << "factor " << s.sFactor;
      const FrameSize frame = FrameExtent();
      EXPECT_EQ(frame.cx, app.cxClient + 8);
    }
  }
}

TEST_F(Geometry, CurrentFactorAgainRecomputesFromNominal) {
  app.cxNominal = 101;  // not a multiple of 7
  // The factor is already 7, yet the size is worked out again: (101 + 6) / 7 is 15 and 15 * 7 - 1
  // is 104. The height still has its nominal 112 and keeps 16 rows.
  SetMagnification(7);
  EXPECT_EQ(app.pos.cxSource, 15);
  EXPECT_EQ(app.cxClient, 104);
  EXPECT_EQ(app.pos.cySource, 16);
}

TEST_F(Geometry, RoundingUpUsesSignedSixteenBitArithmetic) {
  app.cxNominal = 32767;  // 20 + 32767 - 1 wraps negative
  SetMagnification(20);
  // 32786 wraps to -32750 before the division, which then drops the fraction toward zero and gives
  // -1637.
  EXPECT_EQ(app.pos.cxSource, static_cast<SHORT>(-32750) / 20);
}

TEST_F(Geometry, CrosshatchToggledTwiceReturns) {
  const PositionRecord before = app.pos;
  // The return value is the new state, 0 for off. Switching off gives the grid pixel back to the
  // client, 111 to 112, and leaves the source and nominal sizes alone.
  EXPECT_EQ(ToggleCrosshatch(), 0);
  EXPECT_EQ(app.cxClient, 112);
  EXPECT_EQ(app.cyClient, 112);
  EXPECT_EQ(ToggleCrosshatch(), 1);
  EXPECT_EQ(app.cxClient, 111);
  EXPECT_EQ(app.cyClient, 111);
  EXPECT_EQ(app.pos.cxSource, before.cxSource);
  EXPECT_EQ(app.pos.cySource, before.cySource);
  EXPECT_EQ(app.cxNominal, 112);
  EXPECT_EQ(app.cyNominal, 112);
}

TEST_F(Geometry, NominalSizeAtMinimizing) {
  RememberNominalSize();
  EXPECT_EQ(app.cxNominal, 112);  // crosshatch on: client plus one
  ToggleCrosshatch();
  // Unequal values show that width and height are remembered separately.
  app.cxClient = 100;
  app.cyClient = 90;
  RememberNominalSize();
  EXPECT_EQ(app.cxNominal, 100);  // off: the client itself
  EXPECT_EQ(app.cyNominal, 90);
}

TEST_F(Geometry, RecordTrackedFrame) {
  struct Case {
    const char *what;
    SHORT x, y, cx, cy;
    BOOL fChanged;
    SHORT cxClient, cxSource, cySource;
  };
  const Case cases[] = {
      {"moved only", 200, 150, 119, 119, TRUE, 111, 16, 16},
      {"where it began", 7, 7, 119, 119, FALSE, 111, 16, 16},
      {"resized to 147 wide", 7, 7, 147, 119, TRUE, 139, 20, 16},
      {"off the grid: rounds down, client kept", 7, 7, 150, 119, TRUE, 142, 20, 16},
      {"same source, other client", 7, 7, 124, 119, FALSE, 116, 16, 16},
  };
  for (const Case &c : cases) {
    app = AppState{};
    ComputeStartGeometry(4, 4);
    // The result tells whether the position or the source size changed; a new client size alone
    // does not count. A width of 124 gives a client of 116, and (116 + 1) / 7 is still 16 columns,
    // so the answer is FALSE although the client is recorded. At 147, (139 + 1) / 7 is exactly 20.
    EXPECT_EQ(RecordTrackedFrame(c.x, c.y, c.cx, c.cy), c.fChanged) << c.what;
    EXPECT_EQ(app.cxClient, c.cxClient) << c.what;
    EXPECT_EQ(app.cyClient, c.cy - 8) << c.what;
    EXPECT_EQ(app.pos.cxSource, c.cxSource) << c.what;
    EXPECT_EQ(app.pos.cySource, c.cySource) << c.what;
    EXPECT_EQ(app.pos.x, c.x) << c.what;
    EXPECT_EQ(app.pos.y, c.y) << c.what;
  }
}

TEST_F(Geometry, RecordTrackedFrameDividesUnsigned) {
  // A client of -8 plus the grid pixel is 65529 unsigned: 9361 columns at 7.
  EXPECT_TRUE(RecordTrackedFrame(7, 7, 0, 119));
  EXPECT_EQ(app.cxClient, -8);
  // Signed division would give -7 / 7 = -1 here.
  EXPECT_EQ(app.pos.cxSource, 9361);
}

TEST_F(Geometry, AdjustTrackInfoSquareMinimum) {
  struct Case {
    USHORT fCrosshatch;
    LONG xMin, yMin;
    LONG xExpected;
  };
  // clang-format off
  const Case cases[] = {
      {1, 36, 36, 42}, {1, 40, 10, 42}, {1, 43, 80, 49}, {1, 50, 50, 56},
      {0, 40, 40, 43},  // 32 inside the borders: 35 with no grid pixel to take off
      {0, 43, 40, 50},
  };
  // clang-format on
  for (const Case &c : cases) {
    app.pos.fCrosshatch = c.fCrosshatch;
    TRACKINFO ti{};
    ti.cxBorder = 4;
    ti.rclTrack = {7, 7, 126, 126};
    ti.ptlMinTrackSize = {c.xMin, c.yMin};
    ti.ptlMaxTrackSize = {1024, 768};
    ti.fs = TF_RIGHT | TF_ALLINBOUNDARY;
    // The width inside the borders goes up to the next multiple of the factor, and a whole step
    // further if it is already one. A minimum of 40 has 32 inside, which becomes 35, less the grid
    // pixel 34, plus 8 is 42. A minimum of 43 has 35 inside, which becomes 42 and ends as 49.
    AdjustTrackInfo(&ti);
    EXPECT_EQ(ti.ptlMinTrackSize.x, c.xExpected) << "minimum " << c.xMin;
    // The height's minimum is worked out from the width's and the incoming y is ignored: 10 and 80
    // in the table make no difference.
    EXPECT_EQ(ti.ptlMinTrackSize.y, c.xExpected) << "minimum " << c.xMin;
    EXPECT_EQ(ti.cxGrid, 7);
    EXPECT_EQ(ti.cyGrid, 7);
    // The grid flag is added to the flags already there, and the border, rectangle and maximum
    // pass through unchanged.
    EXPECT_EQ(ti.fs, TF_RIGHT | TF_ALLINBOUNDARY | TF_GRID);
    EXPECT_EQ(ti.cxBorder, 4);
    EXPECT_EQ(ti.rclTrack.xRight, 126);
    EXPECT_EQ(ti.ptlMaxTrackSize.x, 1024);
  }
}

TEST_F(Geometry, AdjustTrackInfoUsesUnequalBorders) {
  app.cyBorders = 12;
  TRACKINFO ti{};
  ti.ptlMinTrackSize = {40, 0};
  AdjustTrackInfo(&ti);
  EXPECT_EQ(ti.ptlMinTrackSize.x, 42);
  // Both directions share the inner size of 34 found from the width; only the borders added back
  // differ, 34 + 8 and 34 + 12.
  EXPECT_EQ(ti.ptlMinTrackSize.y, 46);
}

TEST_F(Geometry, AdjustTrackInfoSignExtendsANegativeMinimum) {
  app.pos.sMagnification = 20;
  app.cxBorders = app.cyBorders = 0;
  TRACKINFO ti{};
  ti.ptlMinTrackSize = {0x7FF0, 0};  // 32752 + 20 wraps
  AdjustTrackInfo(&ti);
  // The same steps in 16 bits: 32772 becomes -32764, division and multiplication by 20 give
  // -32760, and the grid pixel makes it -32761. The LONG field must hold that negative number, not
  // its unsigned reading.
  const SHORT t = static_cast<SHORT>(static_cast<SHORT>(static_cast<SHORT>(32772) / 20 * 20) - 1);
  EXPECT_LT(t, 0);
  EXPECT_EQ(ti.ptlMinTrackSize.x, t);
}

}  // namespace
