// SPDX-License-Identifier: MIT
// The sizing rules, checked against worked examples with the default record
// and a sizing border of 4 pixels (borders of 8 across and up).
#include <gtest/gtest.h>

#include "sizing.h"

namespace {

class Sizing : public ::testing::Test {
 protected:
  void SetUp() override {
    app = AppState{};
    ComputeStartGeometry(4, 4);
  }
};

TEST_F(Sizing, StartUpFromDefaults) {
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

TEST_F(Sizing, StartUpFollowsCrosshatchBorderAndShape) {
  struct Case {
    USHORT fCrosshatch;
    SHORT sMagnification, cxSource, cySource, cxBorder, cyBorder;
    SHORT cxNominal, cyNominal, cxFrame, cyFrame;
  };
  // clang-format off
  const Case cases[] = {
      {0, 7, 16, 16, 4, 4, 112, 112, 120, 120},
      {1, 7, 16, 16, 1, 1, 112, 112, 113, 113},  // 111 + 2b
      {1, 7, 16, 16, 6, 6, 112, 112, 123, 123},
      {1, 3, 20, 10, 4, 4,  60,  30,  67,  37},
      {0, 20, 2,  1, 4, 4,  40,  20,  48,  28},
      // Each axis on its own: a block taller than wide, borders that differ.
      {0, 4,  3, 11, 3, 3,  12,  44,  18,  50},
      {1, 7, 16, 16, 2, 5, 112, 112, 115, 121},
      {1, 5,  9,  4, 2, 6,  45,  20,  48,  31},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.sMagnification << ", " << c.cxSource << " x " << c.cySource
                                    << ", borders " << c.cxBorder << " and " << c.cyBorder);
    app = AppState{};
    app.pos.fCrosshatch = c.fCrosshatch;
    app.pos.sMagnification = c.sMagnification;
    app.pos.cxSource = c.cxSource;
    app.pos.cySource = c.cySource;
    ComputeStartGeometry(c.cxBorder, c.cyBorder);
    EXPECT_EQ(app.cxNominal, c.cxNominal);
    EXPECT_EQ(app.cyNominal, c.cyNominal);
    EXPECT_EQ(app.cxClient, c.cxNominal - c.fCrosshatch);
    EXPECT_EQ(app.cyClient, c.cyNominal - c.fCrosshatch);
    EXPECT_EQ(app.cxBorders, 2 * c.cxBorder);
    EXPECT_EQ(app.cyBorders, 2 * c.cyBorder);
    const FrameSize frame = FrameExtent();
    EXPECT_EQ(frame.cx, c.cxFrame);
    EXPECT_EQ(frame.cy, c.cyFrame);
  }
}

TEST_F(Sizing, ProductsKeepTheirLow16Bits) {
  app.pos.sMagnification = 20;
  app.pos.cxSource = 2000;  // 40000 wraps to -25536
  app.pos.cySource = 1;
  ComputeStartGeometry(4, 4);
  EXPECT_EQ(app.cxNominal, -25536);
  EXPECT_EQ(app.cxClient, -25537);
}

TEST_F(Sizing, FactorTableFromNominal112) {
  struct Row {
    SHORT sFactor, cSource, cClient;
  };
  const Row rows[] = {
      {3, 38, 113}, {4, 28, 111},  {5, 23, 114},  {6, 19, 113},  {7, 16, 111}, {8, 14, 111},
      {9, 13, 116}, {10, 12, 119}, {11, 11, 120}, {12, 10, 119}, {13, 9, 116}, {14, 8, 111},
      {15, 8, 119}, {16, 7, 111},  {17, 7, 118},  {18, 7, 125},  {19, 6, 113}, {20, 6, 119},
  };
  RememberNominalSize();
  ASSERT_EQ(app.cxNominal, 112);
  for (const Row &r : rows) {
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

TEST_F(Sizing, FactorTableFromANominalWiderThanHigh) {
  // 112 x 60: each axis rounds up on its own, and a whole multiple (60 at
  // 3, 4, 5, 12 and 20; 112 at 4 and 7) takes no extra step.
  struct Row {
    SHORT sFactor, cxSource, cySource, cxClient, cyClient;  // with the grid
  };
  // clang-format off
  const Row rows[] = {
      {3,  38, 20, 113, 59},
      {4,  28, 15, 111, 59},
      {5,  23, 12, 114, 59},
      {7,  16,  9, 111, 62},
      {11, 11,  6, 120, 65},
      {12, 10,  5, 119, 59},
      {20,  6,  3, 119, 59},
  };
  // clang-format on
  for (USHORT fCrosshatch : {USHORT{1}, USHORT{0}}) {
    app.pos.fCrosshatch = fCrosshatch;
    app.cxNominal = 112;
    app.cyNominal = 60;
    for (const Row &r : rows) {
      SCOPED_TRACE(testing::Message() << "factor " << r.sFactor << ", grid " << fCrosshatch);
      SetMagnification(r.sFactor);
      EXPECT_EQ(app.pos.cxSource, r.cxSource);
      EXPECT_EQ(app.pos.cySource, r.cySource);
      EXPECT_EQ(app.cxClient, r.cxClient + 1 - fCrosshatch);
      EXPECT_EQ(app.cyClient, r.cyClient + 1 - fCrosshatch);
      EXPECT_EQ(app.cxNominal, 112);
      EXPECT_EQ(app.cyNominal, 60);
    }
  }
}

TEST_F(Sizing, FactorStepsReturnToTheStartingSize) {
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
      EXPECT_EQ(app.cxClient, fCrosshatch ? s.cClientOn : s.cClientOff) << "factor " << s.sFactor;
      const FrameSize frame = FrameExtent();
      EXPECT_EQ(frame.cx, app.cxClient + 8);
    }
  }
}

TEST_F(Sizing, CurrentFactorAgainRecomputesFromNominal) {
  app.cxNominal = 101;  // not a multiple of 7
  SetMagnification(7);
  EXPECT_EQ(app.pos.cxSource, 15);
  EXPECT_EQ(app.cxClient, 104);
  EXPECT_EQ(app.pos.cySource, 16);
}

TEST_F(Sizing, RoundingUpUsesSignedSixteenBitArithmetic) {
  app.cxNominal = 32767;  // 20 + 32767 - 1 wraps negative
  SetMagnification(20);
  EXPECT_EQ(app.pos.cxSource, static_cast<SHORT>(-32750) / 20);
}

TEST_F(Sizing, CrosshatchToggledTwiceReturns) {
  const PositionRecord before = app.pos;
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

TEST_F(Sizing, CrosshatchToggleKeepsEachAxisToItsOwnSource) {
  app.pos.sMagnification = 3;
  app.pos.cxSource = 20;
  app.pos.cySource = 10;
  ComputeStartGeometry(4, 4);
  ASSERT_EQ(app.cxClient, 59);
  ASSERT_EQ(app.cyClient, 29);
  EXPECT_EQ(ToggleCrosshatch(), 0);
  EXPECT_EQ(app.cxClient, 60);
  EXPECT_EQ(app.cyClient, 30);
  EXPECT_EQ(ToggleCrosshatch(), 1);
  EXPECT_EQ(app.cxClient, 59);
  EXPECT_EQ(app.cyClient, 29);
  EXPECT_EQ(app.pos.cxSource, 20);
  EXPECT_EQ(app.pos.cySource, 10);
}

TEST_F(Sizing, NominalSizeAtMinimizing) {
  struct Case {
    USHORT fCrosshatch;
    SHORT cxClient, cyClient, cxNominal, cyNominal;
  };
  const Case cases[] = {
      {1, 111, 111, 112, 112},  // crosshatch on: the client plus one
      {1, 139, 69, 140, 70},
      {0, 100, 90, 100, 90},  // off: the client itself
      {0, 35, 112, 35, 112},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cxClient << " x " << c.cyClient << ", grid " << c.fCrosshatch);
    app.pos.fCrosshatch = c.fCrosshatch;
    app.cxClient = c.cxClient;
    app.cyClient = c.cyClient;
    RememberNominalSize();
    EXPECT_EQ(app.cxNominal, c.cxNominal);
    EXPECT_EQ(app.cyNominal, c.cyNominal);
  }
}

TEST_F(Sizing, RecordTrackedFrame) {
  struct Start {
    SHORT sMagnification, cxSource, cySource;
    USHORT fCrosshatch;
    SHORT cxBorder, cyBorder;
  };
  // Frame 119 x 119; 53 x 31 around a client of 49 x 19; 54 x 32 around 50 x 20.
  const Start defaults{7, 16, 16, 1, 4, 4}, apart{5, 10, 4, 1, 2, 6}, apartNoGrid{5, 10, 4, 0, 2, 6};
  struct Case {
    const char *what;
    Start start;
    SHORT x, y, cx, cy;
    BOOL fChanged;
    SHORT cxClient, cyClient, cxSource, cySource;
  };
  const Case cases[] = {
      {"moved only", defaults, 200, 150, 119, 119, TRUE, 111, 111, 16, 16},
      {"where it began", defaults, 7, 7, 119, 119, FALSE, 111, 111, 16, 16},
      {"moved right alone", defaults, 200, 7, 119, 119, TRUE, 111, 111, 16, 16},
      {"moved up alone", defaults, 7, 150, 119, 119, TRUE, 111, 111, 16, 16},
      {"resized to 147 wide", defaults, 7, 7, 147, 119, TRUE, 139, 111, 20, 16},
      {"resized to 147 high alone", defaults, 7, 7, 119, 147, TRUE, 111, 139, 16, 20},
      {"off the grid: rounds down, client kept", defaults, 7, 7, 150, 119, TRUE, 142, 111, 20, 16},
      {"a pixel short of a step wide: one column less", defaults, 7, 7, 118, 119, TRUE, 110, 111, 15, 16},
      {"a pixel short of a step high: one row less", defaults, 7, 7, 119, 118, TRUE, 111, 110, 16, 15},
      {"same source, other client", defaults, 7, 7, 124, 119, FALSE, 116, 111, 16, 16},
      {"same source, other client height", defaults, 7, 7, 119, 124, FALSE, 111, 116, 16, 16},
      {"borders apart, unchanged", apart, 7, 7, 53, 31, FALSE, 49, 19, 10, 4},
      {"borders apart, a step wider", apart, 7, 7, 58, 31, TRUE, 54, 19, 11, 4},
      {"borders apart, a step taller", apart, 7, 7, 53, 36, TRUE, 49, 24, 10, 5},
      {"borders apart, narrower and taller", apart, 7, 7, 48, 41, TRUE, 44, 29, 9, 6},
      {"no grid: whole multiples are exact", apartNoGrid, 7, 7, 54, 32, FALSE, 50, 20, 10, 4},
      {"no grid: a pixel short wide rounds down", apartNoGrid, 7, 7, 53, 32, TRUE, 49, 20, 9, 4},
      {"no grid: a pixel short high rounds down", apartNoGrid, 7, 7, 54, 31, TRUE, 50, 19, 10, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    app = AppState{};
    app.pos.sMagnification = c.start.sMagnification;
    app.pos.cxSource = c.start.cxSource;
    app.pos.cySource = c.start.cySource;
    app.pos.fCrosshatch = c.start.fCrosshatch;
    ComputeStartGeometry(c.start.cxBorder, c.start.cyBorder);
    EXPECT_EQ(RecordTrackedFrame(c.x, c.y, c.cx, c.cy), c.fChanged);
    EXPECT_EQ(app.cxClient, c.cxClient);
    EXPECT_EQ(app.cyClient, c.cyClient);
    EXPECT_EQ(app.pos.cxSource, c.cxSource);
    EXPECT_EQ(app.pos.cySource, c.cySource);
    EXPECT_EQ(app.pos.x, c.x);
    EXPECT_EQ(app.pos.y, c.y);
  }
}

TEST_F(Sizing, RecordTrackedFrameDividesUnsigned) {
  // A client of -8 plus the grid pixel is 65529 unsigned: 9361 columns at 7.
  EXPECT_TRUE(RecordTrackedFrame(7, 7, 0, 119));
  EXPECT_EQ(app.cxClient, -8);
  EXPECT_EQ(app.pos.cxSource, 9361);
}

TEST_F(Sizing, AdjustTrackInfoSquareMinimum) {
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
      // A whole multiple inside the borders moves up a step, grid or not;
      // one pixel below it rounds up to that multiple.
      {0, 36, 36, 43}, {1, 35, 60, 35}, {0, 35, 20, 36},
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
    AdjustTrackInfo(&ti);
    EXPECT_EQ(ti.ptlMinTrackSize.x, c.xExpected) << "minimum " << c.xMin;
    EXPECT_EQ(ti.ptlMinTrackSize.y, c.xExpected) << "minimum " << c.xMin;
    EXPECT_EQ(ti.cxGrid, 7);
    EXPECT_EQ(ti.cyGrid, 7);
    EXPECT_EQ(ti.fs, TF_RIGHT | TF_ALLINBOUNDARY | TF_GRID);
    EXPECT_EQ(ti.cxBorder, 4);
    EXPECT_EQ(ti.rclTrack.xRight, 126);
    EXPECT_EQ(ti.ptlMaxTrackSize.x, 1024);
  }
}

TEST_F(Sizing, AdjustTrackInfoUsesUnequalBorders) {
  // The step is found inside the borders across; each axis then gets its own.
  struct Case {
    SHORT cxBorders, cyBorders;
    LONG xMin;
    LONG xExpected, yExpected;
  };
  const Case cases[] = {
      {8, 12, 40, 42, 46},
      {12, 8, 45, 46, 42},  // 33 inside: 34; 37 (inside the height's borders) would give 41
      {12, 8, 40, 46, 42},  // 28 inside, a whole multiple: one step up
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "borders " << c.cxBorders << " and " << c.cyBorders << ", minimum " << c.xMin);
    app.cxBorders = c.cxBorders;
    app.cyBorders = c.cyBorders;
    TRACKINFO ti{};
    ti.ptlMinTrackSize = {c.xMin, 0};
    AdjustTrackInfo(&ti);
    EXPECT_EQ(ti.ptlMinTrackSize.x, c.xExpected);
    EXPECT_EQ(ti.ptlMinTrackSize.y, c.yExpected);
  }
}

TEST_F(Sizing, AdjustTrackInfoSignExtendsANegativeMinimum) {
  app.pos.sMagnification = 20;
  app.cxBorders = app.cyBorders = 0;
  TRACKINFO ti{};
  ti.ptlMinTrackSize = {0x7FF0, 0};  // 32752 + 20 wraps
  AdjustTrackInfo(&ti);
  const SHORT t = static_cast<SHORT>(static_cast<SHORT>(static_cast<SHORT>(32772) / 20 * 20) - 1);
  EXPECT_LT(t, 0);
  EXPECT_EQ(ti.ptlMinTrackSize.x, t);
}

}  // namespace
