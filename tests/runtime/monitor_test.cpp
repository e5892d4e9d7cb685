// SPDX-License-Identifier: MIT
// Windows on a screen of several monitors: a frame that would show where no
// monitor does, or under a panel, comes into a monitor's work area, and
// icons line up along the bottom of the primary's work area.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "Runtime.h"
#include "core/win/IconTitle.h"
#include "core/win/MonitorPlacement.h"
#include "core/win/WindowSystem.h"
#include "core/text/Font.h"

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
    const auto at = PlaceOnAMonitor(c.frame, MonitorAreas({kPrimary, kRight}, {}), kScreen);
    ASSERT_EQ(at.has_value(), c.expected.has_value());
    if (at) {
      EXPECT_EQ(at->x, c.expected->x);
      EXPECT_EQ(at->y, c.expected->y);
    }
  }
  EXPECT_FALSE(PlaceOnAMonitor({5000, 5000, 5050, 5050}, {}, kScreen)) << "no monitors: left alone";
}

// The same monitors, each with panels: the primary a 20-pixel strip along
// its bottom and a 10-pixel one at its left, the right one 30 pixels along its top.
const RECTL kPrimaryWork{10, 120, 160, 240};
const RECTL kRightWork{160, 0, 320, 210};

bool Same(const RECTL &a, const RECTL &b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST(MonitorPlacement, WhereAFrameUnderAPanelGoes) {
  const struct {
    const char *what;
    RECTL frame;
    std::optional<POINTL> expected;
  } cases[] = {
      {"in the primary's work area", {10, 150, 60, 200}, std::nullopt},
      {"across two work areas, no panel crossed", {130, 130, 190, 190}, std::nullopt},
      {"the first start's corner, on the primary: from the work area's", {7, 107, 57, 157}, POINTL{17, 127}},
      {"under the right one's top panel", {200, 200, 250, 250}, POINTL{200, 160}},
      {"under the top panel, and beyond the right", {300, 220, 350, 270}, POINTL{270, 160}},
      {"the dead corner: from the primary's work area's corner", {7, 7, 57, 57}, POINTL{17, 127}},
      {"beyond the right: the nearest work area", {1000, 100, 1050, 250}, POINTL{270, 60}},
      {"taller than the work area: its top in it", {200, 0, 250, 300}, POINTL{200, -90}},
  };
  const std::vector<MonitorArea> areas = MonitorAreas({kPrimary, kRight}, {kPrimaryWork, kRightWork});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto at = PlaceOnAMonitor(c.frame, areas, kScreen);
    ASSERT_EQ(at.has_value(), c.expected.has_value());
    if (at) {
      EXPECT_EQ(at->x, c.expected->x);
      EXPECT_EQ(at->y, c.expected->y);
    }
  }
}

// One monitor with a panel on each side: 10 pixels at the left, 20 along
// the bottom, 20 at the right and 30 along the top. A frame under one keeps
// its distance from that edge, from the work area's edge instead.
TEST(MonitorPlacement, AFrameUnderAnyPanelKeepsItsDistanceFromTheEdge) {
  const std::vector<MonitorArea> areas = MonitorAreas({kScreen}, {RECTL{10, 20, 300, 210}});
  const struct {
    const char *what;
    RECTL frame;
    POINTL expected;
  } cases[] = {
      {"under the left panel, 5 from the edge", {5, 100, 55, 150}, {15, 100}},
      {"under the bottom panel, 5 from the edge", {100, 5, 150, 55}, {100, 25}},
      {"under the right panel, 5 from the edge", {265, 100, 315, 150}, {245, 100}},
      {"under the top panel, 5 from the edge", {100, 185, 150, 235}, {100, 155}},
      {"under the top and the right ones", {262, 188, 312, 238}, {242, 158}},
      {"against the right and top edges", {270, 190, 320, 240}, {250, 160}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto at = PlaceOnAMonitor(c.frame, areas, kScreen);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->x, c.expected.x);
    EXPECT_EQ(at->y, c.expected.y);
  }
}

TEST(MonitorPlacement, AWorkAreaIsNeverBeyondItsMonitor) {
  const std::vector<MonitorArea> areas = MonitorAreas({kPrimary, kRight}, {{-50, 0, 1000, 1000}, {400, 0, 500, 100}});
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_TRUE(Same(areas[0].work, kPrimary)) << "cut to its monitor";
  EXPECT_TRUE(Same(areas[1].work, kRight)) << "off its monitor: the whole monitor";
  EXPECT_TRUE(Same(MonitorAreas({kPrimary, kRight}, {kPrimaryWork})[1].work, kRight)) << "none told";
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
  // Beneath an icon: its title, one pixel apart, in the system font; and never less than half the icon.
  static LONG TitleRoom() { return std::max<LONG>(16, text::SystemFont().Metrics().height + 2 * 2 + 1); }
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
  EXPECT_EQ(a.y, kPrimary.yBottom + TitleRoom()) << "the primary's bottom, not the screen's";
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

// The headless desktop with a panel along its bottom and one at its left
// (PM_HEADLESS_STRUTS), as a desktop's panels reserve them.
class WorkAreaTest : public MonitorTest {
 protected:
  void SetUp() override {
    const char *display = std::getenv("PM_DISPLAY");
    if (display && std::string(display) == "x11") GTEST_SKIP() << "the headless desktop's panels";
    ASSERT_EQ(setenv("PM_HEADLESS_STRUTS", "30,0,0,24", 1), 0);
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    if (driver) RuntimeTest::TearDown();
    unsetenv("PM_HEADLESS_STRUTS");
  }
};

TEST_F(WorkAreaTest, FramesOpenAndIconsLineUpInsideTheWorkArea) {
  ASSERT_EQ(driver->WorkAreas().size(), 1u);
  ASSERT_TRUE(Same(driver->WorkAreas().front(), RECTL{30, 24, 320, 240}));
  const HWND first = HiddenFrame(7, 7);
  const HWND kept = HiddenFrame(200, 150);
  const HWND top = HiddenFrame(200, 185);
  for (HWND frame : {first, kept, top}) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  EXPECT_EQ(Corner(Pos(first)), std::make_pair(37, 31)) << "the corner counted from the work area's";
  EXPECT_EQ(Corner(Pos(kept)), std::make_pair(200, 150)) << "a place in the work area is kept";
  EXPECT_EQ(Corner(Pos(top)), std::make_pair(200, 185)) << "no panel at the top: kept";

  WinSetWindowPos(kept, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  WinSetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  const SWP a = Pos(kept), b = Pos(top);
  EXPECT_EQ(a.y, 24 + TitleRoom()) << "along the work area's bottom, its title above that";
  EXPECT_GE(a.x, 30);
  EXPECT_EQ(b.y, a.y);
  EXPECT_GT(b.x, a.x);

  // Brought back from its icon to a place under the panel.
  WinSetWindowUShort(kept, QWS_XRESTORE, 100);
  WinSetWindowUShort(kept, QWS_YRESTORE, 10);
  WinSetWindowPos(kept, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_EQ(Corner(Pos(kept)), std::make_pair(100, 34));
  // Once shown, the program may put it anywhere.
  WinSetWindowPos(kept, NULLHANDLE, 100, 0, 0, 0, SWP_MOVE);
  EXPECT_EQ(Pos(kept).y, 0);
}

// A manager that holds an icon at a size of its own keeps its upper-left
// (i3's floating minimum, 75 x 50): the icon goes up where its title would
// fall below the work area, once; a manager that then keeps it where it
// held it is not asked again.
TEST_F(WorkAreaTest, AnIconHeldLargerStaysWithItsTitleInTheWorkArea) {
  const HWND frame = HiddenFrame(200, 150);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  const SWP row = Pos(frame);
  ASSERT_EQ(row.y, 24 + TitleRoom());
  const auto held = [&](LONG x, LONG y) {
    InputEvent moved;
    moved.kind = InputKind::Moved;
    moved.surface = static_cast<SurfaceId>(frame);
    moved.at = {x, y};
    moved.size = {75, 50};
    driver->Tell(moved);
    Drain();
  };
  const auto titleBottom = [&] {
    WindowSystem &ws = *WindowSystem::Current();
    return Pos(look::IconTitleOf(ws, *ws.Tree().Find(frame))).y;
  };
  const LONG upperLeft = row.y + row.cy;
  held(row.x, upperLeft - 50);
  SWP icon = Pos(frame);
  EXPECT_EQ(icon.cx, 75);
  EXPECT_EQ(icon.cy, 50);
  EXPECT_EQ(icon.x, row.x);
  EXPECT_EQ(icon.y, row.y) << "the row's place for an icon 50 high";
  EXPECT_GE(titleBottom(), 24) << "its title below the work area";
  const RECTL asked = driver->TopLevels().at(frame).rect;
  EXPECT_EQ(asked.yBottom, row.y) << "the place that fits was not asked for";

  held(row.x, upperLeft - 50);
  icon = Pos(frame);
  EXPECT_EQ(icon.y, upperLeft - 50) << "asked again of a manager that keeps it there";
}

}  // namespace
}  // namespace pm::test
