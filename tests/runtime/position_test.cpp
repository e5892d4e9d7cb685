// SPDX-License-Identifier: MIT
// WinSetWindowPos: the adjustment message before the change, the change as
// the receiver left it, and the messages after; minimize and restore.
#include "Runtime.h"
#include "StandardSequences.h"

namespace pm::test {
namespace {

// The frame subclass of these tests: sees WM_ADJUSTWINDOWPOS, notes where
// the frame was at that moment, and may rewrite the SWP.
struct AdjustSpy {
  // Called without a null check for each message the subclass gets, so it must be set as soon as
  // the frame is subclassed.
  PFNWP oldProc = nullptr;
  int calls = 0;
  SWP seen{};         // the SWP as it arrived
  SWP placeAtCall{};  // where the frame was while the message was handled
  // Null leaves the SWP as it came. Being a plain function pointer, it takes lambdas without
  // captures.
  void (*rewrite)(SWP &) = nullptr;
};
// Global because a window procedure is a bare function and has no fixture to reach. SetUp clears
// it, so calls and rewrites do not leak from one test into the next.
AdjustSpy g_adjust;

// Copies the SWP and the frame's place before running rewrite, so `seen` holds the request and not
// the edit. The message then goes on to the old procedure with the same pointer, which therefore
// sees the SWP as rewritten.
MRESULT AdjustingFrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ADJUSTWINDOWPOS) {
    auto *swp = static_cast<SWP *>(PVOIDFROMMP(mp1));
    ++g_adjust.calls;
    g_adjust.seen = *swp;
    WinQueryWindowPos(hwnd, &g_adjust.placeAtCall);
    if (g_adjust.rewrite) g_adjust.rewrite(*swp);
  }
  return g_adjust.oldProc(hwnd, msg, mp1, mp2);
}

class PositionTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Must come before the subclassing below: this assignment also sets oldProc to null, and the
    // subclass procedure calls through it.
    g_adjust = {};
    // The four numbers are edges, not a size: 110 - 10 and 100 - 20 give a 100 x 80 frame at (10,
    // 20), the starting place the tests below count from.
    frame = MakeFrame(FCF_SIZEBORDER, {10, 20, 110, 100}, &client);
    g_adjust.oldProc = WinSubclassWindow(frame, AdjustingFrameProc);
    // Messages still pending from the creation are handled before the log watches either window,
    // so a test's log begins with its own call.
    Drain();
    log->Watch(frame, "frame");
    log->Watch(client, "client");
  }

  SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

TEST_F(PositionTest, AdjustmentComesFirstThenSizeAndMove) {
  // WM_SIZE carries the old size in mp1 and the new one in mp2, width in the low word and height
  // in the high word. The client loses 4 pixels on each side to the border: 100 x 80 leaves 92 x
  // 72, and 120 x 90 leaves 112 x 82. A parameter is compared where its kMp flag is set.
  static const MessageRow expected[] = {
      {WM_ADJUSTWINDOWPOS, kSent | kMp2, 0, 0, "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 100 | (80u << 16), 120 | (90u << 16), "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 92 | (72u << 16), 112 | (82u << 16), "client"},
      {WM_SIZE, kDefProc, 0, 0, "client"},
      {WM_MOVE, kSent, 0, 0, "frame"},
      {0, 0},
  };
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 20, 30, 120, 90, SWP_SIZE | SWP_MOVE));
  OK_SEQUENCE(*log, expected, "size and move a frame");

  EXPECT_EQ(g_adjust.seen.fs, SWP_SIZE | SWP_MOVE);
  EXPECT_EQ(g_adjust.seen.hwnd, frame);
  EXPECT_EQ(g_adjust.seen.x, 20);
  EXPECT_EQ(g_adjust.seen.cx, 120);
  // Nothing had moved yet when the frame was asked.
  EXPECT_EQ(g_adjust.placeAtCall.x, 10);
  EXPECT_EQ(g_adjust.placeAtCall.cx, 100);
  const SWP now = Pos(frame);
  EXPECT_EQ(now.x, 20);
  EXPECT_EQ(now.y, 30);
  EXPECT_EQ(now.cx, 120);
  EXPECT_EQ(now.cy, 90);
}

TEST_F(PositionTest, TheChangeIsWhatTheReceiverLeft) {
  struct Case {
    const char *name;
    void (*rewrite)(SWP &);
    SHORT x, y, cx, cy;
  };
  // Each case starts from (10, 20) at 100 x 80 and asks for (40, 50) at 60 x 70. Clearing SWP_MOVE
  // keeps the old position but still takes the new size. With fs at 0 the SWP still holds the
  // requested numbers, yet nothing changes, and the call still succeeds.
  static const Case cases[] = {
      {"unchanged", nullptr, 40, 50, 60, 70},
      {"wider", [](SWP &s) { s.cx = 150; }, 40, 50, 150, 70},
      {"no move", [](SWP &s) { s.fs = static_cast<USHORT>(s.fs & ~SWP_MOVE); }, 10, 20, 60, 70},
      {"nothing", [](SWP &s) { s.fs = 0; }, 10, 20, 100, 80},
      {"elsewhere",
       [](SWP &s) {
         s.x = 0;
         s.y = 0;
       },
       0, 0, 60, 70},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the frame back to the common start without sending the adjustment message, so one
    // case's result does not become the next one's old position.
    WinSetWindowPos(frame, NULLHANDLE, 10, 20, 100, 80, SWP_SIZE | SWP_MOVE | SWP_NOADJUST);
    g_adjust.rewrite = c.rewrite;
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 40, 50, 60, 70, SWP_SIZE | SWP_MOVE));
    g_adjust.rewrite = nullptr;
    const SWP now = Pos(frame);
    EXPECT_EQ(now.x, c.x);
    EXPECT_EQ(now.y, c.y);
    EXPECT_EQ(now.cx, c.cx);
    EXPECT_EQ(now.cy, c.cy);
    // The driver keeps edges where the SWP keeps a size, so the width is a difference. Checking
    // both catches a change recorded in the window but not passed on to the screen.
    const auto *driven = &driver->TopLevels().at(frame);
    EXPECT_EQ(driven->rect.xLeft, c.x) << "the driver shows the window where it is";
    EXPECT_EQ(driven->rect.xRight - driven->rect.xLeft, c.cx);
  }
}

TEST_F(PositionTest, NoAdjustSkipsTheQuestion) {
  static const MessageRow expected[] = {
      {WM_MOVE, kSent, 0, 0, "frame"},
      {0, 0},
  };
  // Without SWP_SIZE the zero width and height are ignored, which is why the table has no WM_SIZE
  // row.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 5, 5, 0, 0, SWP_MOVE | SWP_NOADJUST));
  OK_SEQUENCE(*log, expected, "move without adjustment");
  EXPECT_EQ(g_adjust.calls, 0);
}

TEST_F(PositionTest, ShowAndHideTellTheWindow) {
  static const MessageRow hide[] = {
      {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
      {WM_SHOW, kSent | kMp1, FALSE, 0, "frame"},
      {0, 0},
  };
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE));
  OK_SEQUENCE(*log, hide, "hide");
  EXPECT_FALSE(WinIsWindowVisible(frame));
  EXPECT_FALSE(WinIsWindowVisible(client)) << "a child of a hidden frame is not showing";
  EXPECT_FALSE(driver->TopLevels().at(frame).visible);

  // Drops the rows of the hide, so the next table is compared with the show alone.
  log->Clear();
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW));
  OK_SEQUENCE(*log, kShowFrame, "show");
  EXPECT_TRUE(WinIsWindowVisible(client));
  EXPECT_TRUE(driver->TopLevels().at(frame).visible);
}

TEST_F(PositionTest, MinimizeKeepsTheRestoreWordsAndRestoreOpensThere) {
  static const MessageRow minimize[] = {
      {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
      {WM_MINMAXFRAME, kSent, 0, 0, "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 100 | (80u << 16), 32 | (32u << 16), "frame"},
      {WM_MOVE, kSent, 0, 0, "frame"},
      {0, 0},
  };
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  OK_SEQUENCE(*log, minimize, "minimize");
  // The subclass gets the bare request, with no size or move bits, although the frame then changes
  // both.
  EXPECT_EQ(g_adjust.seen.fs, SWP_MINIMIZE);

  SWP icon = Pos(frame);
  EXPECT_EQ(icon.fs & SWP_MINIMIZE, SWP_MINIMIZE);
  EXPECT_EQ(icon.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON));
  EXPECT_EQ(icon.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
  EXPECT_EQ(icon.x, 20) << "the first icon place along the bottom";
  EXPECT_EQ(icon.y, 17);  // its title beneath it, on the screen
  EXPECT_FALSE(WinIsWindowVisible(client)) << "a minimized frame shows only itself";
  // The restore words hold the place from before the minimize, (10, 20) at 100 x 80, and not the
  // icon's.
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_XRESTORE), 10);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_YRESTORE), 20);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CXRESTORE), 100);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CYRESTORE), 80);

  // Minimizing again does not overwrite the words with the icon's place.
  ASSERT_TRUE(WinSetWindowUShort(frame, QWS_CXRESTORE, 130));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  // 130 is neither the icon's width of 32 nor the original 100, so saving either one again would
  // show here.
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CXRESTORE), 130);

  log->Clear();
  // The new width is the 130 written into the restore word, not the original 100, which proves
  // that the restore reads the words. The client follows at 130 - 8 by 80 - 8, or 122 x 72. Its
  // old size is left unchecked, since its row has no kMp1.
  static const MessageRow restore[] = {
      {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
      {WM_MINMAXFRAME, kSent, 0, 0, "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 32 | (32u << 16), 130 | (80u << 16), "frame"},
      {WM_SIZE, kSent | kMp2, 0, 122 | (72u << 16), "client"},
      {WM_SIZE, kDefProc, 0, 0, "client"},
      {WM_MOVE, kSent, 0, 0, "frame"},
      {0, 0},
  };
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER));
  OK_SEQUENCE(*log, restore, "restore");
  EXPECT_EQ(g_adjust.seen.fs, SWP_RESTORE | SWP_ZORDER) << "the restore is visible to the frame's subclass";
  const SWP back = Pos(frame);
  EXPECT_EQ(back.fs & (SWP_MINIMIZE | SWP_MAXIMIZE), 0);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.y, 20);
  EXPECT_EQ(back.cx, 130);
  EXPECT_EQ(back.cy, 80);
  EXPECT_TRUE(WinIsWindowVisible(client));
}

TEST_F(PositionTest, ARestoreOfANormalFrameOnlyStacksIt) {
  HWND other = MakeFrame(FCF_SIZEBORDER, {50, 50, 90, 90});
  // The stacking order runs from bottom to top: the newest frame is at the back of the list, and
  // the bottom one is at the front.
  ASSERT_EQ(headless->StackingOrder().back(), other);
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER));
  const SWP now = Pos(frame);
  EXPECT_EQ(now.x, 10);
  EXPECT_EQ(now.cx, 100);
  EXPECT_EQ(headless->StackingOrder().back(), frame);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), frame);
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM, FALSE), frame);
  EXPECT_EQ(headless->StackingOrder().front(), frame);
  // A window handle in place of HWND_TOP puts the frame directly behind that window, so it becomes
  // the next one after `other`.
  ASSERT_TRUE(WinSetWindowPos(frame, other, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinQueryWindow(other, QW_NEXT, FALSE), frame);
  EXPECT_FALSE(WinSetWindowPos(frame, client, 0, 0, 0, 0, SWP_ZORDER)) << "not a sibling";
}

TEST_F(PositionTest, AHugeWindowKeepsItsSizeButNotAHugePicture) {
  // 32767 is the largest SHORT. From -20000 the frame reaches to 12767 both ways and covers the
  // whole screen, so the surface checked below is 640 x 480 while the window keeps its full size.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, -20000, -20000, 32767, 32767, SWP_SIZE | SWP_MOVE));
  const SWP now = Pos(frame);
  EXPECT_EQ(now.cx, 32767);
  EXPECT_EQ(now.cy, 32767);
  Drain();  // paints what can be seen, without a surface of four gigabytes
  EXPECT_EQ(driver->TopLevels().at(frame).surface->Width(), 640);
  EXPECT_EQ(driver->TopLevels().at(frame).surface->Height(), 480);
}

TEST_F(PositionTest, IconsTakeTheNextFreePlace) {
  HWND other = MakeFrame(FCF_SIZEBORDER, {50, 50, 90, 90});
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinSetWindowPos(other, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  EXPECT_EQ(Pos(frame).x, 20);
  // One place further along: 20 + 72, which leaves 40 pixels between icons 32 wide.
  EXPECT_EQ(Pos(other).x, 92);
  EXPECT_EQ(Pos(other).y, Pos(frame).y);
}

}  // namespace
}  // namespace pm::test
