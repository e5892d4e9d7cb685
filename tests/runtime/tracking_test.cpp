// SPDX-License-Identifier: MIT
// Moving and sizing frames with the pointer.
#include <vector>

#include "Runtime.h"
#include "core/win/FrameLayout.h"
#include "core/win/Tracker.h"

namespace pm::test {
namespace {

// The frame subclass: what WM_QUERYTRACKINFO brought, and a grid of 7 with
// the frame procedure's limits, as a magnifier would ask.
struct TrackSpy {
  // Null until SetUp stores what WinSubclassWindow returned. TrackingFrameProc calls it without a
  // check, so no message may reach the subclass before then.
  PFNWP oldProc = nullptr;
  // Copies made before the frame procedure answers, so they show the record as it arrives, already
  // holding borders, limits and the start rectangle.
  std::vector<TRACKINFO> asked;
  bool grid = false;
  bool keyboardSteps = false;  // 3 across, 2 up
  HWND capturedDuringQuery = NULLHANDLE;
};
TrackSpy g_track;

// Lets the frame procedure handle everything and steps in only on WM_QUERYTRACKINFO, where it
// notes the request and then adjusts the caller's record in place through mp2.
MRESULT TrackingFrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_QUERYTRACKINFO) return g_track.oldProc(hwnd, msg, mp1, mp2);
  auto *ti = static_cast<TRACKINFO *>(PVOIDFROMMP(mp2));
  g_track.asked.push_back(*ti);
  g_track.capturedDuringQuery = WinQueryCapture(HWND_DESKTOP, FALSE);
  // Called ahead of the overrides below, so nothing it writes to the record can undo them. Its
  // answer is returned unchanged.
  const MRESULT mr = g_track.oldProc(hwnd, msg, mp1, mp2);
  if (g_track.grid) {
    ti->cxGrid = ti->cyGrid = 7;
    // A step size alone does nothing: without TF_GRID the tracker follows the pointer freely, as
    // the plain "move" case of TrackerFollowTest shows with the same step of 7.
    ti->fs |= TF_GRID;
  }
  if (g_track.keyboardSteps) {
    ti->cxKeyboard = 3;
    ti->cyKeyboard = 2;
  }
  return mr;
}

// The client: a press drags the frame (its answer kept), each paint notes
// who held the capture.
std::vector<HWND> g_captureAtPaint;
// Grows together with g_captureAtPaint, one entry per paint. SetUp empties only the other list
// after its Drain, so entries pair up by index just where a test clears both; the last entries
// belong together either way.
std::vector<LONG> g_frameXAtPaint;
std::vector<MRESULT> g_trackResults;

MRESULT DraggingClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
      // The send does not return until the drag is over. Paints during the drag therefore re-enter
      // this procedure, and the result is stored after them.
      g_trackResults.push_back(
          WinSendMsg(WinQueryWindow(hwnd, QW_PARENT, FALSE), WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0));
      return MRFROMSHORT(TRUE);
    case WM_PAINT: {
      g_captureAtPaint.push_back(WinQueryCapture(HWND_DESKTOP, FALSE));
      SWP swp{};
      WinQueryWindowPos(WinQueryWindow(hwnd, QW_PARENT, FALSE), &swp);
      g_frameXAtPaint.push_back(swp.x);
      // The begin and end pair marks the update region as painted; without it the window would go
      // on being owed a WM_PAINT.
      WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Every move repaints the client, as the companion library makes it.
HWND g_repaint = NULLHANDLE;
// Returning FALSE lets the message go on to its window, so the hook adds a repaint without
// swallowing the move. The check of g_repaint makes it harmless while no client is set.
BOOL RepaintHook(HAB, PQMSG pqmsg, USHORT) {
  if (pqmsg->msg == WM_MOUSEMOVE && g_repaint) WinInvalidateRect(g_repaint, nullptr, FALSE);
  return FALSE;
}

class TrackingTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // These globals outlive a test, so grid, keyboardSteps and the recorded requests of the
    // previous one are dropped before a new frame exists.
    g_track = {};
    g_captureAtPaint.clear();
    g_frameXAtPaint.clear();
    g_trackResults.clear();
    // Has to be set before MakeFrame, which creates the client that DraggingClientProc is to
    // serve.
    g_clientOverride = DraggingClientProc;
    // Left, bottom, right, top: a frame of 100 by 100 at (10, 10). The positions expected in the
    // tests below are worked out from this.
    frame = MakeFrame(FCF_SIZEBORDER, {10, 10, 110, 110}, &client);
    g_track.oldProc = WinSubclassWindow(frame, TrackingFrameProc);
    g_repaint = client;
    WinSetHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(RepaintHook), NULLHANDLE);
    Drain();
    // The Drain above delivered the paints owed from creation. They are dropped here, and the
    // frame is watched only afterwards, so lists and log begin with the test's own input.
    g_captureAtPaint.clear();
    log->Watch(frame, "frame");
  }
  void TearDown() override {
    // The hook goes while hab is still valid; the base class's TearDown comes last.
    WinReleaseHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(RepaintHook), NULLHANDLE);
    g_repaint = NULLHANDLE;
    RuntimeTest::TearDown();
  }
  SWP Pos() {
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp;
  }
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

TEST_F(TrackingTest, SizingByTheBorderAsksSnapsAndSetsThePositionOnRelease) {
  g_track.grid = true;
  // The frame ends at x = 110 and its border is 4 wide, so 108 lies on the right border, at
  // mid-height and clear of the corners.
  input->Move(108, 50);  // the right border
  input->Press(1);
  input->Move(115, 52);
  input->Move(124, 60);  // 16 to the right: two steps of 7 are nearest
  input->Release(1);
  Drain();

  // Mouse positions are relative to the frame, x in the low half and y in the high: (108, 50) less
  // (10, 10) gives 98 and 40. WM_SIZE carries the old size in mp1 and the new in mp2, so the width
  // goes from 100 to 114. The position is adjusted once for the whole drag, not at each move.
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted, 0, 0, "frame"},
      {WM_BUTTON1DOWN, kPosted | kMp1, 98 | (40u << 16), 0, "frame"},
      {WM_TRACKFRAME, kSent | kMp1, TF_RIGHT, 0, "frame"},
      {WM_QUERYTRACKINFO, kSent | kMp1, TF_RIGHT, 0, "frame"},
      {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
      {WM_SIZE, kSent | kMp1 | kMp2, 100 | (100u << 16), 114 | (100u << 16), "frame"},
      {WM_PAINT, kPosted, 0, 0, "frame"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "size by the right border");

  // The question is put once per drag, however many moves follow.
  ASSERT_EQ(g_track.asked.size(), 1u);
  const TRACKINFO &ti = g_track.asked[0];
  EXPECT_EQ(ti.cxBorder, 4);
  EXPECT_EQ(ti.cyBorder, 4);
  EXPECT_EQ(ti.cxGrid, 1);
  EXPECT_EQ(ti.cyGrid, 1);
  EXPECT_EQ(ti.rclTrack.xLeft, 10);
  EXPECT_EQ(ti.rclTrack.xRight, 110);
  EXPECT_EQ(ti.rclTrack.yTop, 110);
  EXPECT_EQ(ti.rclBoundary.xRight, ScreenWidth());
  EXPECT_EQ(ti.rclBoundary.yTop, ScreenHeight());
  EXPECT_EQ(ti.ptlMinTrackSize.x, 40);
  EXPECT_EQ(ti.ptlMinTrackSize.y, 40);
  // The screen's width plus a border of 4 on either side, so a frame at its maximum can have both
  // borders outside the screen.
  EXPECT_EQ(ti.ptlMaxTrackSize.x, ScreenWidth() + 8);
  EXPECT_EQ(ti.fs, TF_RIGHT);
  EXPECT_EQ(g_track.capturedDuringQuery, NULLHANDLE) << "the capture comes after the question";

  const SWP now = Pos();
  EXPECT_EQ(now.x, 10);
  EXPECT_EQ(now.cx, 114);
  EXPECT_EQ(now.cy, 100);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
  EXPECT_FALSE(driver->Grabbed());
}

TEST_F(TrackingTest, PaintsArriveWhileTheCaptureIsHeldAndAfterItEnds) {
  input->Move(50, 50);
  input->Press(1);
  // A paint is delivered when no other input is ready, so these pauses give the client's repaints
  // room in the middle of the drag. Without them the whole drag could be read in one go and no
  // paint would see the capture.
  input->Wait(10);
  input->Move(60, 55);
  input->Wait(10);
  input->Move(70, 65);
  input->Wait(10);
  input->Release(1);
  input->Wait(10);
  // After the release this move no longer drags, but RepaintHook still invalidates the client,
  // which brings a paint with no capture held. The frame stays where the move from (50, 50) to
  // (70, 65) put it: 10 + 20 and 10 + 15.
  input->Move(75, 70);
  Drain();
  ASSERT_EQ(g_trackResults.size(), 1u);
  EXPECT_EQ(SHORT1FROMMR(g_trackResults[0]), TRUE) << "the frame moved";
  ASSERT_GE(g_captureAtPaint.size(), 2u);
  EXPECT_EQ(g_captureAtPaint.front(), frame) << "a paint during the drag sees the capture";
  EXPECT_EQ(g_captureAtPaint.back(), NULLHANDLE) << "and one after it sees none";
  const SWP now = Pos();
  EXPECT_EQ(now.x, 30);
  EXPECT_EQ(now.y, 25);
  EXPECT_EQ(now.cx, 100) << "a move keeps the size";
}

// A drag and Alt+F4 read in one batch (the program was busy): the quit the
// close posts comes before the paint the drag made owed, and the paint still
// comes before the loop ends, so a program that records a finished move on
// its first paint after the capture keeps it.
TEST_F(TrackingTest, APaintOwedWhenTheQuitComesIsDispatchedBeforeTheLoopEnds) {
  input->Move(50, 50);
  input->Press(1);
  input->Move(60, 55);
  input->Move(70, 65);
  input->Release(1);
  input->Key("Alt+F4");
  // The input above is queued and not yet read. Clearing both lists here means that whatever they
  // hold afterwards comes from the run below.
  g_captureAtPaint.clear();
  g_frameXAtPaint.clear();
  // Drain is for input that leaves the program running; here the loop has to be followed to the
  // quit that Alt+F4 leads to.
  RunUntilQuit();
  ASSERT_EQ(g_trackResults.size(), 1u);
  EXPECT_EQ(SHORT1FROMMR(g_trackResults[0]), TRUE) << "the frame moved";
  ASSERT_FALSE(g_captureAtPaint.empty()) << "no paint after the drag";
  EXPECT_EQ(g_captureAtPaint.back(), NULLHANDLE);
  EXPECT_EQ(g_frameXAtPaint.back(), 30) << "the paint saw the frame where the drag left it";
  EXPECT_EQ(Pos().x, 30);
}

TEST_F(TrackingTest, NoChangeOrEscapeGivesFalse) {
  input->Move(50, 50);
  input->Press(1);
  input->Release(1);
  // Longer than the double-click time of 500, so the second press arrives as a new WM_BUTTON1DOWN,
  // the one press message DraggingClientProc acts on.
  input->Wait(1000);
  input->Press(1);
  input->Move(90, 90);
  // Pressed while the button is still down. The 40 units already dragged are given up, and the
  // release that follows has no drag left to finish.
  input->Key("Escape");
  input->Release(1);
  Drain();
  ASSERT_EQ(g_trackResults.size(), 2u);
  EXPECT_EQ(SHORT1FROMMR(g_trackResults[0]), FALSE) << "released where it began";
  EXPECT_EQ(SHORT1FROMMR(g_trackResults[1]), FALSE) << "cancelled";
  EXPECT_EQ(Pos().x, 10);
}

TEST_F(TrackingTest, TheSystemMenusSizeCommandTracksByKeyboard) {
  // Queued now, read by the loop the command runs.
  input->Key("Right");
  input->Key("Right");
  input->Key("Down");
  input->Key("Enter");
  // Returns once the keyboard tracking has ended, so the position can be read straight away
  // without a Drain. The top edge stays at 110: y falls from 10 to 9 while the height grows from
  // 100 to 101.
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  const SWP now = Pos();
  EXPECT_EQ(now.cx, 102) << "two steps of one to the right";
  EXPECT_EQ(now.y, 9) << "the bottom edge went down one";
  EXPECT_EQ(now.cy, 101);
}

TEST_F(TrackingTest, EachArrowStepsByItsOwnAxisKeyboardStep) {
  // Steps of 3 across and 2 up: two Rights make 100 + 6 = 106, and one Down lowers the bottom from
  // 10 to 8 and makes the height 102.
  g_track.keyboardSteps = true;
  input->Key("Right");
  input->Key("Right");
  input->Key("Down");
  input->Key("Enter");
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  const SWP now = Pos();
  EXPECT_EQ(now.x, 10);
  EXPECT_EQ(now.cx, 106) << "two steps of three to the right";
  EXPECT_EQ(now.y, 8) << "the bottom edge went down one step of two";
  EXPECT_EQ(now.cy, 102);
}

TEST_F(TrackingTest, TheMinimumHoldsOnTheGrid) {
  g_track.grid = true;
  input->Move(11, 50);  // the left border
  input->Press(1);
  // Asks for 189 to the right, far more than the width. Eight steps of 7 leave 100 - 56 = 44, a
  // ninth would leave 37, under the minimum of 40; the left edge stops at 66.
  input->Move(200, 50);
  input->Release(1);
  Drain();
  const SWP now = Pos();
  EXPECT_EQ(now.cx, 44) << "100 less whole steps of 7, not below 40";
  EXPECT_EQ(now.x + now.cx, 110) << "the right edge stays";
}

TEST_F(TrackingTest, APressOnTheBorderPicksItsEdges) {
  // A press within 22 of a corner takes both edges. At (11, 100) the height is above 110 - 22 =
  // 88, so the left border also gives the top; at (11, 60) it gives the left alone.
  struct Case {
    LONG x, y;
    USHORT edges;
  };
  // Frame (10, 10)-(110, 110), border 4, corners reach 22 along each side.
  static const Case cases[] = {
      {11, 60, TF_LEFT},           {108, 60, TF_RIGHT},           {60, 11, TF_BOTTOM},
      {60, 108, TF_TOP},           {11, 11, TF_LEFT | TF_BOTTOM}, {108, 108, TF_RIGHT | TF_TOP},
      {11, 100, TF_LEFT | TF_TOP}, {20, 108, TF_LEFT | TF_TOP},   {100, 11, TF_RIGHT | TF_BOTTOM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    log->Clear();
    input->Wait(1000);
    input->Move(c.x, c.y);
    input->Press(1);
    // Released where it was pressed, so the frame does not move and the coordinates of the next
    // case still fit.
    input->Release(1);
    Drain();
    // No row asks for mp1 to be compared, since the edges differ from case to case; they are
    // checked below in the latest recorded request.
    static const MessageRow expected[] = {
        {WM_MOUSEMOVE, kPosted, 0, 0, "frame"},
        {WM_BUTTON1DOWN, kPosted, 0, 0, "frame"},
        {WM_TRACKFRAME, kSent, 0, 0, "frame"},
        {WM_QUERYTRACKINFO, kSent, 0, 0, "frame"},
        {0, 0},
    };
    OK_SEQUENCE(*log, expected, "press on the border");
    ASSERT_FALSE(g_track.asked.empty());
    EXPECT_EQ(g_track.asked.back().fs, c.edges);
  }
}

TEST(TrackerFollowTest, EdgesGridLimitsAndBoundary) {
  TRACKINFO base{};
  base.cxGrid = base.cyGrid = 7;
  base.rclTrack = {100, 100, 200, 180};
  base.rclBoundary = {0, 0, 320, 240};
  base.ptlMinTrackSize = {40, 40};
  base.ptlMaxTrackSize = {250, 250};
  struct Case {
    const char *name;
    USHORT fs;
    LONG dx, dy;
    RECTL want;
  };
  // Rectangles read left, bottom, right, top. Steps count from where the edge began, not from the
  // screen's origin: 11 rounds to 14 and gives 214, 10 rounds to 7 and gives 207. At a limit the
  // last whole step inside it wins: 150 to the right meets the boundary after 120, which holds 17
  // steps or 119, hence 319. A move shifts opposite edges alike, so the size stays at 100 by 80.
  static const Case cases[] = {
      {"move", TF_MOVE, 13, -5, {113, 95, 213, 175}},
      {"move on the grid", TF_MOVE | TF_GRID, 13, -5, {114, 93, 214, 173}},
      {"right edge", TF_RIGHT, 9, 30, {100, 100, 209, 180}},
      {"right edge, grid rounds to nearest", TF_RIGHT | TF_GRID, 11, 0, {100, 100, 214, 180}},
      {"right edge, grid rounds to nearest below", TF_RIGHT | TF_GRID, 10, 0, {100, 100, 207, 180}},
      {"right edge, grid rounds down", TF_RIGHT | TF_GRID, 3, 0, {100, 100, 200, 180}},
      {"top and left, grid", TF_TOP | TF_LEFT | TF_GRID, -8, 11, {93, 100, 200, 194}},
      {"bottom edge", TF_BOTTOM, 0, -30, {100, 70, 200, 180}},
      {"minimum without grid", TF_LEFT, 90, 0, {160, 100, 200, 180}},
      {"minimum on the grid", TF_LEFT | TF_GRID, 90, 0, {156, 100, 200, 180}},
      {"maximum", TF_RIGHT, 500, 0, {100, 100, 320, 180}},
      // The boundary (240) comes before the maximum (250): the largest size on the grid within it.
      {"maximum on the grid", TF_TOP | TF_GRID, 0, 500, {100, 100, 200, 236}},
      {"boundary on the grid, right", TF_RIGHT | TF_GRID, 150, 0, {100, 100, 319, 180}},
      {"boundary on the grid, bottom", TF_BOTTOM | TF_GRID, 0, -150, {100, 2, 200, 180}},
      {"boundary on the grid, left", TF_LEFT | TF_GRID, -150, 0, {2, 100, 200, 180}},
      {"boundary holds a moving edge", TF_BOTTOM, 0, -150, {100, 0, 200, 180}},
      {"all in the boundary", TF_MOVE | TF_ALLINBOUNDARY, 300, -300, {220, 0, 320, 80}},
      {"partly out is allowed", TF_MOVE, 300, -300, {400, -200, 500, -120}},
  };
  for (const Case &c : cases) {
    // A fresh copy, so the flags of one case do not reach the next.
    TRACKINFO ti = base;
    ti.fs = c.fs;
    const RECTL got = Tracker::Follow(ti, c.dx, c.dy);
    EXPECT_TRUE(got.xLeft == c.want.xLeft && got.yBottom == c.want.yBottom && got.xRight == c.want.xRight &&
                got.yTop == c.want.yTop)
        << c.name << ": got " << got.xLeft << "," << got.yBottom << "," << got.xRight << "," << got.yTop;
  }
}

TEST(TrackerFollowTest, EachAxisHasItsOwnGridAndLimits) {
  // 100 x 80 on a grid of 7 across and 5 up, limits apart too.
  TRACKINFO base{};
  base.cxGrid = 7;
  base.cyGrid = 5;
  base.rclTrack = {100, 100, 200, 180};
  base.rclBoundary = {0, 0, 320, 240};
  base.ptlMinTrackSize = {40, 30};
  // Small enough to be met before the boundary: the width may grow by 50 where the boundary leaves
  // 120, the height by 50 where it leaves 60.
  base.ptlMaxTrackSize = {150, 130};
  struct Case {
    const char *name;
    USHORT fs;
    LONG dx, dy;
    RECTL want;
  };
  // Different steps show an axis using the other's values. 13 across rounds to 14 by sevens and 8
  // up rounds to 10 by fives. The same 50 to a maximum gives 49 across, 7 steps, but all 50
  // upward, 10 steps.
  static const Case cases[] = {
      {"move on the grid", TF_MOVE | TF_GRID, 13, -5, {114, 95, 214, 175}},
      {"move across alone", TF_MOVE | TF_GRID, 13, 0, {114, 100, 214, 180}},
      {"move up alone", TF_MOVE | TF_GRID, 0, 8, {100, 110, 200, 190}},
      {"right and top on the grid", TF_RIGHT | TF_TOP | TF_GRID, 10, 10, {100, 100, 207, 190}},
      {"right alone", TF_RIGHT | TF_GRID, 10, 10, {100, 100, 207, 180}},
      {"top alone", TF_TOP | TF_GRID, 10, 10, {100, 100, 200, 190}},
      // 44 is the least width on the grid from 100; 30 is a whole number of
      // steps of 5 below 80 and is reached exactly.
      {"minima on the grid", TF_LEFT | TF_BOTTOM | TF_GRID, 90, 90, {156, 150, 200, 180}},
      {"minima without the grid", TF_LEFT | TF_BOTTOM, 90, 90, {160, 150, 200, 180}},
      // 149 is the most on the grid from 100; 130 is 80 and whole steps.
      {"maxima on the grid", TF_RIGHT | TF_TOP | TF_GRID, 100, 100, {100, 100, 249, 230}},
      {"maxima without the grid", TF_RIGHT | TF_TOP, 100, 100, {100, 100, 250, 230}},
  };
  for (const Case &c : cases) {
    TRACKINFO ti = base;
    ti.fs = c.fs;
    const RECTL got = Tracker::Follow(ti, c.dx, c.dy);
    EXPECT_TRUE(got.xLeft == c.want.xLeft && got.yBottom == c.want.yBottom && got.xRight == c.want.xRight &&
                got.yTop == c.want.yTop)
        << c.name << ": got " << got.xLeft << "," << got.yBottom << "," << got.xRight << "," << got.yTop;
  }
}

}  // namespace
}  // namespace pm::test
