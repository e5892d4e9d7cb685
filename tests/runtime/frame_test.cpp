// SPDX-License-Identifier: MIT
// The frame: where its controls go, WM_UPDATEFRAME after they leave, its
// default system commands, and what it draws.
#include "Runtime.h"
#include "core/gpi/ColorTable.h"
#include "core/resource/DefaultIcon.h"
#include "core/resource/IconDraw.h"
#include "core/win/IconTitle.h"
#include "gfx/Wallpaper.h"

namespace pm::test {
namespace {

// Builds a 120 x 100 frame with its lower left corner at (20, 30) and looks up its client, title
// bar and system menu. The tests then change it through calls, messages or scripted input and
// compare positions, logged messages and screen pixels. Controls are placed relative to the frame,
// so a pixel test adds 20 and 30 to get screen coordinates.
class FrameTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON, {20, 30, 140, 130},
                      &client);
    title = WinWindowFromID(frame, FID_TITLEBAR);
    sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    // Lets the first painting finish, so that tests can read the screen at once and logs attached
    // later start without it.
    Drain();
  }
  // The frame's position is on the desktop, a control's is within the frame, both measured from
  // the lower left. If the query fails the record stays zero, which shows up as a wrong position
  // in the caller.
  SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  HWND frame = NULLHANDLE, client = NULLHANDLE, title = NULLHANDLE, sysMenu = NULLHANDLE;
};

TEST_F(FrameTest, ControlsSitInsideTheBorder) {
  struct Case {
    const char *name;
    HWND *hwnd;
    // Expected place in frame coordinates. The client's height is 100 - 2 * 4 - 18 = 74 and its
    // width 120 - 2 * 4 = 112. The title bar starts at 4 + 18 = 22, after the menu, and at 100 - 4
    // - 18 = 78 from the bottom.
    SHORT x, y, cx, cy;
  };
  // 120 x 100 frame, border 4, title bar 18 high.
  const Case cases[] = {
      {"system menu", &sysMenu, 4, 78, 18, 18},
      {"title bar", &title, 22, 78, 94, 18},
      {"client", &client, 4, 4, 112, 74},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SWP p = Pos(*c.hwnd);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.cx, c.cx);
    EXPECT_EQ(p.cy, c.cy);
  }
}

TEST_F(FrameTest, WithoutItsControlsTheFrameIsTheBorderAroundTheClient) {
  // Watched only now, so the log holds what the reparenting and the update cause and nothing from
  // the set-up.
  log->Watch(client, "client");
  log->Watch(frame, "frame");
  ASSERT_TRUE(WinSetParent(title, HWND_OBJECT, FALSE));
  ASSERT_TRUE(WinSetParent(sysMenu, HWND_OBJECT, FALSE));
  EXPECT_TRUE(log->Empty()) << "reparenting alone tells nobody";
  EXPECT_EQ(Pos(client).cy, 74) << "nothing moves before WM_UPDATEFRAME";
  // Sent, not posted, so the new layout is complete when the call returns and can be checked
  // without running the queue.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
  // WM_SIZE carries the old size and then the new one, width in the low word and height in the
  // high. The client gains the 18 of the title bar: 74 + 18 = 92. The row of zeros ends the table.
  static const MessageRow expected[] = {
      {WM_UPDATEFRAME, kSent | kMp1, FCF_TITLEBAR | FCF_SYSMENU, 0, "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 112 | (74u << 16), 112 | (92u << 16), "client"},
      {WM_SIZE, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "update frame");
  const SWP p = Pos(client);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(p.cx, 112);
  EXPECT_EQ(p.cy, 92);

  // And back again.
  ASSERT_TRUE(WinSetParent(title, frame, FALSE));
  ASSERT_TRUE(WinSetParent(sysMenu, frame, FALSE));
  // Reparenting the controls back does not make room for them; this second update shrinks the
  // client to 74 again and puts the title bar above it.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
  EXPECT_EQ(Pos(client).cy, 74);
  EXPECT_EQ(Pos(title).y, 78);
}

TEST_F(FrameTest, TheFrameDrawsBorderAndTitleBar) {
  const auto rgb = [](LONG index) { return *RgbFromColorIndex(index); };
  EXPECT_EQ(driver->ScreenAt(20, 30), rgb(CLR_DARKGRAY)) << "outer edge";
  EXPECT_EQ(driver->ScreenAt(21, 60), rgb(CLR_PALEGRAY)) << "inside the border";
  // Point (25, 85) of the frame, three pixels into the bar, which starts at 22.
  EXPECT_EQ(driver->ScreenAt(20 + 25, 30 + 85), rgb(CLR_DARKBLUE)) << "the title bar";
  // The title "Test", white, somewhere in the middle of the bar.
  int white = 0;
  // The loops cover exactly the title bar, 22 to 115 across and 78 to 95 up, and count white
  // pixels. A bare minimum is asked for, so the test does not depend on the shape of the letters.
  for (LONG x = 20 + 22; x < 20 + 116; ++x) {
    for (LONG y = 30 + 78; y < 30 + 96; ++y) white += driver->ScreenAt(x, y) == rgb(CLR_WHITE);
  }
  EXPECT_GT(white, 10);
  // One pixel left of the frame, where the wallpaper must be untouched.
  EXPECT_EQ(driver->ScreenAt(19, 60), WallpaperPixel(19, 60));
}

// Compares the icon on screen with the default icon pixel by pixel, then restores the frame
// through a system command.
TEST_F(FrameTest, MinimizedTheFrameIsAnIconAndARestoreBringsItBack) {
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  Drain();
  const SWP icon = Pos(frame);
  // The test program has no icon resource: the default icon, on grey.
  const resource::Icon shown = resource::DefaultIcon();
  int differ = 0, inked = 0;
  for (LONG y = 0; y < 32; ++y) {
    for (LONG x = 0; x < 32; ++x) {
      // Transparent icon pixels come out in the pale grey behind them, so the expected colour has
      // to be composed and cannot be read from the icon alone.
      const Pixel want = resource::ComposeIconPixel(shown.At(x, y), *RgbFromColorIndex(CLR_PALEGRAY));
      differ += driver->ScreenAt(icon.x + x, icon.y + y) != want;
      // Guards the comparison: a wholly transparent icon would match a plain grey square and prove
      // nothing.
      inked += shown.At(x, y) != resource::IconPixel::Transparent;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(inked, 0) << "an icon that shows something";
  EXPECT_EQ(driver->ScreenAt(21, 60), WallpaperPixel(21, 60)) << "the frame left its place";
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Drain();
  const SWP back = Pos(frame);
  EXPECT_EQ(back.x, 20);
  EXPECT_EQ(back.cx, 120);
  EXPECT_EQ(driver->ScreenAt(21, 60), *RgbFromColorIndex(CLR_PALEGRAY));
}

// The drag runs from (30, 30) to (60, 40), so the icon moves by 30 and 10, from (20, 17) to (50,
// 27).
TEST_F(FrameTest, TheIconIsDraggedAndADoubleClickRestoresIt) {
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  input->Move(30, 30);
  input->Press(1);
  input->Move(60, 40);
  input->Release(1);
  Drain();
  SWP icon = Pos(frame);
  EXPECT_EQ(icon.x, 50);
  EXPECT_EQ(icon.y, 27);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_XMINIMIZE), 50) << "the icon's place is remembered";
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_YMINIMIZE), 27);
  // Longer than the double click time, so the press that began the drag cannot pair with the first
  // click below.
  input->Wait(1000);
  input->Move(60, 40);
  input->Click(1);
  input->Click(1);
  Drain();
  const SWP back = Pos(frame);
  EXPECT_EQ(back.fs & SWP_MINIMIZE, 0);
  EXPECT_EQ(back.x, 20);
  EXPECT_EQ(back.cx, 120);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  EXPECT_EQ(Pos(frame).x, 50) << "minimized again where it was left";
}

TEST_F(FrameTest, TheDesktopGetsTheFramesIcon) {
  // Asserted first because the lookup on the next line needs the entry to exist.
  ASSERT_EQ(driver->icons.count(frame), 1u);
  const Surface &given = driver->icons.at(frame);
  ASSERT_EQ(given.Width(), 32);
  ASSERT_EQ(given.Height(), 32);
  const resource::Icon icon = resource::DefaultIcon();
  int differ = 0;
  for (LONG y = 0; y < 32; ++y) {
    for (LONG x = 0; x < 32; ++x) {
      differ += given.At(x, y) != resource::ComposeIconPixel(icon.At(x, y), *RgbFromColorIndex(CLR_PALEGRAY));
    }
  }
  EXPECT_EQ(differ, 0);
  const HWND plain = MakeFrame(FCF_SIZEBORDER, {200, 100, 260, 160});
  EXPECT_EQ(driver->icons.count(plain), 0u) << "no FCF_ICON, no icon";
}

// Follows the title window through minimize, restore and the destruction of its frame. No queue is
// run in between: the title must appear and vanish within the calls themselves.
TEST_F(FrameTest, AMinimizedFrameHasItsTitleBeneathItsIcon) {
  ASSERT_EQ(look::IconTitleOf(*WindowSystem::Current(), *WindowSystem::Current()->Tree().Find(frame)), NULLHANDLE);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  // Asks afresh each time, since each minimize may yield a different window. It dereferences the
  // frame found in the tree, so it must not be called once the frame is destroyed.
  const auto titleOf = [&] {
    return look::IconTitleOf(*WindowSystem::Current(), *WindowSystem::Current()->Tree().Find(frame));
  };
  const HWND iconTitle = titleOf();
  ASSERT_NE(iconTitle, NULLHANDLE);
  const SWP icon = Pos(frame);
  const SWP below = Pos(iconTitle);
  // y grows upwards, so the smaller value is the lower one.
  EXPECT_LT(below.y, icon.y) << "beneath the icon";
  EXPECT_TRUE(WinIsWindowVisible(iconTitle));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  EXPECT_EQ(titleOf(), NULLHANDLE) << "restored: no title";
  EXPECT_FALSE(WinIsWindow(hab, iconTitle));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  const HWND again = titleOf();
  ASSERT_NE(again, NULLHANDLE);
  ASSERT_TRUE(WinDestroyWindow(frame));
  EXPECT_FALSE(WinIsWindow(hab, again)) << "it goes with its frame";
}

TEST_F(FrameTest, DefaultSystemCommands) {
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0);
  EXPECT_EQ(Pos(frame).fs & SWP_MINIMIZE, SWP_MINIMIZE);
  // Goes from minimized straight to maximized; the restore that follows must still return to the
  // original rectangle and not to the icon.
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), 0);
  const SWP max = Pos(frame);
  EXPECT_EQ(max.fs & SWP_MAXIMIZE, SWP_MAXIMIZE);
  // The 4 wide border lies just off the screen on both sides, hence -4 and a width of the screen
  // plus 8.
  EXPECT_EQ(max.x, -4);
  EXPECT_EQ(max.cx, ScreenWidth() + 8);
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
  const SWP back = Pos(frame);
  EXPECT_EQ(back.fs & (SWP_MINIMIZE | SWP_MAXIMIZE), 0);
  EXPECT_EQ(back.x, 20);
  EXPECT_EQ(back.cy, 100);

  log->Watch(frame, "frame");
  log->Watch(client, "client");
  // The command is sent, but it answers by posting WM_CLOSE, so nothing closes until the loop
  // runs. The frame then hands WM_CLOSE to its client, whose default handling ends the loop.
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), 0);
  EXPECT_EQ(RunUntilQuit(), 1) << "the posted WM_CLOSE, then WM_QUIT";
  static const MessageRow expected[] = {
      {WM_SYSCOMMAND, kSent | kMp1, SC_CLOSE, 0, "frame"},
      {WM_CLOSE, kPosted, 0, 0, "frame"},
      {WM_CLOSE, kSent, 0, 0, "client"},
      {WM_CLOSE, kDefProc, 0, 0, "client"},
      // The restore left them unpainted: what the quit finds owed comes before the loop ends.
      {WM_PAINT, kPosted, 0, 0, "frame"},
      {WM_PAINT, kPosted, 0, 0, "client"},
      {WM_PAINT, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "close from the system menu");
}

TEST_F(FrameTest, ADoubleClickOnTheSystemMenuCloses) {
  const SWP menu = Pos(sysMenu);
  // The menu sits at (4, 78) in the frame, so this is screen point (29, 113), well inside its 18 x
  // 18.
  input->Move(20 + menu.x + 5, 30 + menu.y + 5);
  input->Click(1);
  input->Click(1);
  // A lower bound, because the count includes the input messages that lead up to the close.
  EXPECT_GE(RunUntilQuit(), 4);
  EXPECT_TRUE(WinIsWindow(hab, frame)) << "the program decides what to destroy";
}

// Pressing at (80, 120) hits the bar at frame point (60, 90). The pointer then moves by 10 and
// -20, which takes the frame from (20, 30) to (30, 10).
TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrame) {
  input->Move(80, 120);
  input->Press(1);
  input->Move(90, 100);
  input->Release(1);
  Drain();
  const SWP p = Pos(frame);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 10);
}

}  // namespace
}  // namespace pm::test
