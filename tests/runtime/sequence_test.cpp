// SPDX-License-Identifier: MIT
// A frame's life, each step held to its standard table however it is
// asked for: made, placed and shown, hidden and shown, minimized and
// restored by a call or by a system command, destroyed.
#include "Runtime.h"
#include "StandardSequences.h"

namespace pm::test {
namespace {

// Holds the message log to the expected tables while a frame is made, shown, minimized, restored
// and destroyed. SetUp puts the frame class and the client class under watch before a window
// exists, so creation messages are in the log too. The tests share a rhythm: clear the log, act,
// Drain so that queued work such as painting arrives, then compare with a table or several joined
// by Then. CreateShown leaves a visible frame and an empty log to start from.
class SequenceTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    log->WatchNew(WC_FRAME, "frame");
    log->WatchNew(kLoggingClass, "client");
  }
  // A frame with the controls Zoomlet's has, made hidden as Zoomlet makes it.
  HWND Create() {
    // The frame style is 0, without WS_VISIBLE, so the frame stays hidden until a test shows it.
    // No client handle is asked for; a test that needs one looks it up by FID_CLIENT.
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
    return WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "Test", 0, NULLHANDLE, 1, nullptr);
  }
  HWND CreateShown() {
    const HWND frame = Create();
    WinSetWindowPos(frame, HWND_TOP, 10, 20, 100, 80, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
    // Drain before Clear: the first paint is still waiting when WinSetWindowPos returns, and would
    // otherwise land in the calling test's log.
    Drain();
    log->Clear();
    return frame;
  }
};

TEST_F(SequenceTest, AFrameIsMadeThenPlacedShownAndPainted) {
  const HWND frame = Create();
  ASSERT_NE(frame, NULLHANDLE);
  OK_SEQUENCE(*log, kCreateFrameWithClient, "create");
  // Split here, the creation messages are held to their own table and cannot hide among those of
  // placing and showing.
  log->Clear();
  WinSetWindowPos(frame, HWND_TOP, 10, 20, 100, 80, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  Drain();
  OK_SEQUENCE(*log, Then({kPlaceAndShowFrame, kPaintFrameAndClient}).data(), "first placed and shown");
}

// Every way WinCreateWindow makes a window, inside a shown frame's client
// and on the desktop: with a size or none, visible or not, owned or not.
// Only one visible, of a size and where it shows, has anything to paint.
TEST_F(SequenceTest, EveryWayOfMakingAWindowIsOneSequence) {
  // A table with nothing but its end row: the log must be empty.
  static const MessageRow nothing[] = {{0, 0}};
  const HWND frame = CreateShown();
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  ASSERT_NE(client, NULLHANDLE);
  struct Way {
    const char *name;
    bool inClient;
    ULONG style;
    SHORT cx, cy;
    bool owned;
    // What must be logged by the time WinCreateWindow returns, and what only Drain brings. A
    // visible window of no size, for example, expects kCreateWindow and then nothing.
    const MessageRow *made, *painted;
  };
  const Way ways[] = {
      {"no size, hidden", true, 0, 0, 0, false, kCreateWindow, nothing},
      {"no size, visible", true, WS_VISIBLE, 0, 0, false, kCreateWindow, nothing},
      {"a size, hidden", true, 0, 40, 30, false, kCreateSizedWindow, nothing},
      {"a size, visible", true, WS_VISIBLE, 40, 30, false, kCreateSizedWindow, kPaintWindow},
      {"a size, visible, owned by the frame", true, WS_VISIBLE, 40, 30, true, kCreateSizedWindow, kPaintWindow},
      {"a size, hidden, owned by the frame", true, 0, 40, 30, true, kCreateSizedWindow, nothing},
      {"on the desktop, no size, visible", false, WS_VISIBLE, 0, 0, false, kCreateWindow, nothing},
      {"on the desktop, a size, hidden, owned", false, 0, 40, 30, true, kCreateSizedWindow, nothing},
      {"on the desktop, a size, visible", false, WS_VISIBLE, 40, 30, false, kCreateSizedWindow, kPaintWindow},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    log->Clear();
    // Size and position go in with the call itself, so any size messages belong to the creation
    // table. A 40 x 30 window covers 5 to 45 across and 5 to 35 up in its parent.
    const HWND made = WinCreateWindow(way.inClient ? client : HWND_DESKTOP, kLoggingClass, "", way.style, 5, 5, way.cx,
                                      way.cy, way.owned ? frame : NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(made, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(made, QW_OWNER, FALSE), way.owned ? frame : NULLHANDLE);
    OK_SEQUENCE(*log, way.made, "made");
    log->Clear();
    Drain();
    OK_SEQUENCE(*log, way.painted, "then");
    WinDestroyWindow(made);
    // Destroying the window can uncover the frame beneath. Its repaint is taken here, before the
    // next pass clears the log, so that it is not counted as the next window's painting.
    Drain();
  }
}

TEST_F(SequenceTest, EveryWayOfShowingIsOneSequence) {
  struct Way {
    const char *name;
    void (*show)(HWND);
  };
  static const Way ways[] = {
      {"WinShowWindow", [](HWND hwnd) { WinShowWindow(hwnd, TRUE); }},
      {"SWP_SHOW", [](HWND hwnd) { WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW); }},
  };
  const HWND frame = CreateShown();
  for (const Way &way : ways) {
    // Each pass hides the frame first, since showing a visible one would not be the same step. The
    // hiding is drained and cleared away before the show under test.
    WinShowWindow(frame, FALSE);
    Drain();
    log->Clear();
    way.show(frame);
    Drain();
    OK_SEQUENCE(*log, Then({kShowFrame, kPaintFrameAndClient}).data(), way.name);
  }
}

TEST_F(SequenceTest, MinimizeAndRestoreAreOneSequenceByCallOrCommand) {
  // The one message that the command way adds in front: WM_SYSCOMMAND, sent to the frame with the
  // command in mp1. The direct call has no such row.
  static const MessageRow minimizeCommand[] = {{WM_SYSCOMMAND, kSent | kMp1, SC_MINIMIZE, 0, "frame"}, {0, 0}};
  static const MessageRow restoreCommand[] = {{WM_SYSCOMMAND, kSent | kMp1, SC_RESTORE, 0, "frame"}, {0, 0}};
  static const MessageRow nothing[] = {{0, 0}};
  struct Way {
    const char *name;
    void (*minimize)(HWND);
    void (*restore)(HWND);
    const MessageRow *minimizeAsked, *restoreAsked;
  };
  static const Way ways[] = {
      {"WinSetWindowPos", [](HWND hwnd) { WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); },
       [](HWND hwnd) { WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE); }, nothing, nothing},
      {"system commands",
       [](HWND hwnd) { WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE)); },
       [](HWND hwnd) { WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE)); },
       minimizeCommand, restoreCommand},
  };
  const HWND frame = CreateShown();
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    way.minimize(frame);
    Drain();
    // The expected log is joined from parts. For the command it is the WM_SYSCOMMAND row, then
    // kMinimizeFrame, then kPaintIcon; for the direct call the first part is empty, so both ways
    // must agree on all the rest.
    OK_SEQUENCE(*log, Then({way.minimizeAsked, kMinimizeFrame, kPaintIcon}).data(), "minimize");
    log->Clear();
    // Restoring also readies the next pass, which minimizes the same frame again.
    way.restore(frame);
    Drain();
    OK_SEQUENCE(*log, Then({way.restoreAsked, kRestoreFrame, kPaintFrameAndClient}).data(), "restore");
    log->Clear();
  }
}

TEST_F(SequenceTest, ADestroyedFrameIsToldBeforeItsClientRestoredOrMinimized) {
  for (const bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "minimized" : "restored");
    // A new frame each pass, as the last one was destroyed. CreateShown also clears the log of
    // that destruction.
    const HWND frame = CreateShown();
    if (minimized) {
      WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      Drain();
      log->Clear();
    }
    ASSERT_TRUE(WinDestroyWindow(frame));
    // No Drain comes before this check: the whole table must be logged by the time
    // WinDestroyWindow returns, and it is the same table for a minimized frame.
    OK_SEQUENCE(*log, kDestroyFrameWithClient, "destroy");
  }
}

}  // namespace
}  // namespace pm::test
