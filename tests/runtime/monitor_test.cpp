// SPDX-License-Identifier: MIT
// Windows on a screen of several monitors: a frame that would show where no
// monitor does comes onto one, and icons line up on the primary monitor.
#include <utility>

#include "Runtime.h"
#include "core/win/MonitorPlacement.h"

namespace pm::test {
namespace {

// A 320 x 240 screen: a short primary monitor on the left, a tall one to its
// right, and beneath the short one a corner that no monitor shows.
const RECTL kPrimary{0, 100, 160, 240};
const RECTL kRight{160, 0, 320, 240};
const RECTL kScreen{0, 0, 320, 240};

TEST(MonitorPlacement, WhereAFrameNoMonitorShowsGoes) {
  const struct {
    const char *what;
    RECTL frame;
    std::optional<POINTL> expected;
  } cases[] = {
      {"on the primary", {10, 150, 60, 200}, std::nullopt},
      {"one pixel on the right monitor", {110, 50, 161, 100}, std::nullopt},
      {"the dead corner: from the primary's corner", {7, 7, 57, 57}, POINTL{7, 107}},
      {"the dead corner and beyond the screen", {-30, 10, 20, 60}, POINTL{0, 110}},
      {"beyond the right: the nearest monitor", {1000, 50, 1050, 100}, POINTL{270, 50}},
      {"below and beyond: into the corner", {400, -300, 450, -250}, POINTL{270, 0}},
      {"above the primary", {10, 500, 60, 550}, POINTL{10, 190}},
      {"left of the primary", {-500, 150, -450, 200}, POINTL{0, 150}},
      {"larger than the monitor: its top-left on it", {1000, 0, 1400, 300}, POINTL{160, -60}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto at = PlaceOnAMonitor(c.frame, {kPrimary, kRight}, kScreen);
    ASSERT_EQ(at.has_value(), c.expected.has_value());
    if (at) {
      EXPECT_EQ(at->x, c.expected->x);
      EXPECT_EQ(at->y, c.expected->y);
    }
  }
  EXPECT_FALSE(PlaceOnAMonitor({5000, 5000, 5050, 5050}, {}, kScreen)) << "no monitors: left alone";
}

class MonitorTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    driver->monitors = {kPrimary, kRight};
  }
  HWND HiddenFrame(SHORT x, SHORT y) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_ICON;
    HWND client = NULLHANDLE;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "Test", 0, NULLHANDLE, 1, &client);
    WinSetWindowPos(frame, NULLHANDLE, x, y, 50, 50, SWP_MOVE | SWP_SIZE);
    return frame;
  }
  static std::pair<int, int> Corner(const SWP &swp) { return {swp.x, swp.y}; }
  static SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
};

TEST_F(MonitorTest, AFrameShownWhereNoMonitorShowsItComesOntoOne) {
  const HWND lost = HiddenFrame(7, 7);
  const HWND far = HiddenFrame(1000, 50);
  const HWND seen = HiddenFrame(111, 50);
  EXPECT_EQ(Pos(lost).y, 7) << "a hidden frame stays where it was put";
  for (HWND frame : {lost, far, seen}) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  const SWP a = Pos(lost), b = Pos(far), c = Pos(seen);
  EXPECT_EQ(Corner(a), std::make_pair(7, 107));
  EXPECT_EQ(Corner(b), std::make_pair(270, 50));
  EXPECT_EQ(Corner(c), std::make_pair(111, 50)) << "a part on a monitor is enough";
  EXPECT_EQ(a.cx, 50);
  EXPECT_EQ(a.cy, 50);

  // Once shown, the program may put it anywhere.
  WinSetWindowPos(far, NULLHANDLE, 1000, 50, 0, 0, SWP_MOVE);
  EXPECT_EQ(Pos(far).x, 1000);
}

TEST_F(MonitorTest, IconsLineUpOnThePrimaryAndRestoreOntoAMonitor) {
  const HWND first = HiddenFrame(150, 150);
  const HWND second = HiddenFrame(160, 160);
  for (HWND frame : {first, second}) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
  const SWP a = Pos(first), b = Pos(second);
  EXPECT_EQ(a.y, kPrimary.yBottom + a.cy / 2) << "the primary's bottom, not the screen's";
  EXPECT_EQ(b.y, a.y);
  EXPECT_GE(a.x, kPrimary.xLeft);
  EXPECT_GT(b.x, a.x);
  EXPECT_LE(b.x + b.cx, kPrimary.xRight);

  // Its place to come back to has gone from every monitor since.
  WinSetWindowUShort(first, QWS_XRESTORE, 7);
  WinSetWindowUShort(first, QWS_YRESTORE, 7);
  WinSetWindowPos(first, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  const SWP r = Pos(first);
  EXPECT_EQ(Corner(r), std::make_pair(7, 107));
  EXPECT_EQ(r.cx, 50);
}

}  // namespace
}  // namespace pm::test
