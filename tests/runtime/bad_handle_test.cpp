// SPDX-License-Identifier: MIT
// Every call given a handle that is not (or no longer) a window, a null
// record, or a parameter out of range fails with its failure value.
#include <functional>
#include <string>
#include <vector>

#include "Runtime.h"

namespace pm::test {
namespace {

// Sets up one frame that stays alive and two handles that have gone stale: a window already
// destroyed and a presentation space already released. The old values stay in dead and hpsDead, so
// the tests can pass handles that once named something real. Most calls mix a stale handle with
// live arguments, which ties a failure to the one argument that is bad.
class BadHandleTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    live = MakeFrame(FCF_SIZEBORDER, {0, 0, 50, 50}, &liveClient);
    ULONG fcf = FCF_SIZEBORDER;
    HWND deadClient = NULLHANDLE;
    dead = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "", 0, NULLHANDLE, 0, &deadClient);
    // Asserted because dead must really be gone: if the destroy failed, the cases built on it
    // would be calling a living window.
    ASSERT_TRUE(WinDestroyWindow(dead));
    // Taken from the live client, so it is the release that makes hpsDead stale and not the loss
    // of its window.
    hpsDead = WinGetPS(liveClient);
    ASSERT_TRUE(WinReleasePS(hpsDead));
  }
  HWND live = NULLHANDLE, liveClient = NULLHANDLE, dead = NULLHANDLE;
  HPS hpsDead = NULLHANDLE;
};

// Runs a table of bad calls against the shared fixture, in order and in one process state. A call
// that wrongly succeeded could therefore spoil later cases, for instance by destroying live or
// moving the client. The checks after the loop catch such damage even where the return value
// looked right.
TEST_F(BadHandleTest, EveryCallFailsQuietly) {
  SWP swp{};
  RECTL rcl{};
  POINTL ptl{};
  QMSG qmsg{};
  PID pid = 0;
  char text[8];
  // Unlike dead, this value did not come from a create call in this test, so lookup of an unknown
  // handle is tried as well as lookup of a former one.
  const HWND bogus = 0x7FFF1234;
  // Held across the whole table and released at the end. It serves as the good argument in the
  // drawing cases and as a handle of the wrong kind for WinDestroyWindow and WinEndPaint.
  const HPS livePs = WinGetPS(liveClient);
  struct Case {
    std::string name;
    // True when the call returned its own failure value. That value differs by function: FALSE,
    // NULLHANDLE, a null pointer, 0 or GPI_ERROR, so each lambda does the comparison itself.
    std::function<bool()> fails;
  };
  const std::vector<Case> cases = {
      {"WinDestroyWindow dead", [&] { return !WinDestroyWindow(dead); }},
      {"WinDestroyWindow desktop", [&] { return !WinDestroyWindow(HWND_DESKTOP); }},
      {"WinDestroyWindow object", [&] { return !WinDestroyWindow(HWND_OBJECT); }},
      {"WinDestroyWindow bogus", [&] { return !WinDestroyWindow(bogus); }},
      {"WinDestroyWindow a PS handle", [&] { return !WinDestroyWindow(livePs); }},
      {"WinSetWindowPos dead", [&] { return !WinSetWindowPos(dead, NULLHANDLE, 0, 0, 5, 5, SWP_SIZE); }},
      {"WinSetWindowPos behind dead", [&] { return !WinSetWindowPos(live, dead, 0, 0, 0, 0, SWP_ZORDER); }},
      {"WinSetWindowPos desktop", [&] { return !WinSetWindowPos(HWND_DESKTOP, NULLHANDLE, 0, 0, 5, 5, SWP_SIZE); }},
      {"WinQueryWindowPos dead", [&] { return !WinQueryWindowPos(dead, &swp); }},
      {"WinQueryWindowPos null", [&] { return !WinQueryWindowPos(live, nullptr); }},
      {"WinQueryWindowRect null", [&] { return !WinQueryWindowRect(live, nullptr); }},
      {"WinQueryWindowRect dead", [&] { return !WinQueryWindowRect(dead, &rcl); }},
      {"WinSendMsg dead", [&] { return WinSendMsg(dead, WM_CLOSE, 0, 0) == nullptr; }},
      {"WinPostMsg dead", [&] { return !WinPostMsg(dead, WM_USER, 0, 0); }},
      {"WinGetMsg null", [&] { return !WinGetMsg(hab, nullptr, NULLHANDLE, 0, 0); }},
      {"WinGetMsg bad hab", [&] { return !WinGetMsg(hab + 1, &qmsg, NULLHANDLE, 0, 0); }},
      {"WinGetMsg dead filter", [&] { return !WinGetMsg(hab, &qmsg, dead, 0, 0); }},
      {"WinPeekMsg null", [&] { return !WinPeekMsg(hab, nullptr, NULLHANDLE, 0, 0, PM_REMOVE); }},
      {"WinDispatchMsg null", [&] { return WinDispatchMsg(hab, nullptr) == nullptr; }},
      {"WinDispatchMsg dead",
       [&] {
         // Built by hand, since posting to dead is refused and such a message could not be fetched
         // from the queue.
         QMSG q{dead, WM_USER, nullptr, nullptr, 0, {0, 0}};
         return WinDispatchMsg(hab, &q) == nullptr;
       }},
      {"WinCreateWindow dead parent",
       [&] {
         // Owner, class and insertion point are good here, which leaves the parent as the only
         // reason to fail.
         return WinCreateWindow(dead, kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr) ==
                NULLHANDLE;
       }},
      {"WinCreateWindow dead owner",
       [&] {
         // The mirror of the case before: the parent is live and the owner is the dead window.
         return WinCreateWindow(live, kLoggingClass, "", 0, 0, 0, 1, 1, dead, HWND_TOP, 0, nullptr, nullptr) ==
                NULLHANDLE;
       }},
      {"WinCreateWindow unknown class",
       [&] {
         // This name is not registered by the test, so class lookup has nothing to find.
         return WinCreateWindow(live, "Nope", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr) ==
                NULLHANDLE;
       }},
      {"WinCreateWindow null class",
       [&] {
         return WinCreateWindow(live, nullptr, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr) ==
                NULLHANDLE;
       }},
      {"WinCreateWindow behind a stranger",
       [&] {
         // HWND_OBJECT is a genuine handle but not a child of live, so the new window cannot be
         // placed behind it among its siblings.
         return WinCreateWindow(live, kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_OBJECT, 0, nullptr, nullptr) ==
                NULLHANDLE;
       }},
      {"WinRegisterClass null proc", [&] { return !WinRegisterClass(hab, "X", nullptr, 0, 0); }},
      {"WinRegisterClass empty name", [&] { return !WinRegisterClass(hab, "", LoggingProc, 0, 0); }},
      {"WinRegisterClass predefined", [&] { return !WinRegisterClass(hab, WC_FRAME, LoggingProc, 0, 0); }},
      {"WinRegisterClass bad hab", [&] { return !WinRegisterClass(hab + 1, "Y", LoggingProc, 0, 0); }},
      {"WinSubclassWindow dead", [&] { return WinSubclassWindow(dead, LoggingProc) == nullptr; }},
      {"WinSetParent dead", [&] { return !WinSetParent(dead, HWND_OBJECT, FALSE); }},
      {"WinSetParent to dead", [&] { return !WinSetParent(liveClient, dead, FALSE); }},
      {"WinWindowFromID dead", [&] { return WinWindowFromID(dead, FID_CLIENT) == NULLHANDLE; }},
      {"WinQueryWindow dead", [&] { return WinQueryWindow(dead, QW_PARENT, FALSE) == NULLHANDLE; }},
      {"WinQueryWindow bad cmd", [&] { return WinQueryWindow(live, 99, FALSE) == NULLHANDLE; }},
      {"WinSetWindowUShort dead", [&] { return !WinSetWindowUShort(dead, QWS_CXRESTORE, 1); }},
      {"WinSetWindowUShort past the words", [&] { return !WinSetWindowUShort(live, 200, 1); }},
      {"WinQueryWindowUShort dead", [&] { return WinQueryWindowUShort(dead, QWS_CXRESTORE) == 0; }},
      {"WinQueryWindowProcess dead", [&] { return !WinQueryWindowProcess(dead, &pid, nullptr); }},
      {"WinQueryWindowText null", [&] { return WinQueryWindowText(live, 8, nullptr) == 0; }},
      {"WinQueryWindowText no room", [&] { return WinQueryWindowText(live, 0, text) == 0; }},
      {"WinMapWindowPoints negative", [&] { return !WinMapWindowPoints(live, HWND_DESKTOP, &ptl, -1); }},
      {"WinInvalidateRect dead", [&] { return !WinInvalidateRect(dead, nullptr, FALSE); }},
      {"WinBeginPaint dead", [&] { return WinBeginPaint(dead, NULLHANDLE, nullptr) == NULLHANDLE; }},
      {"WinBeginPaint stale PS", [&] { return WinBeginPaint(liveClient, hpsDead, nullptr) == NULLHANDLE; }},
      {"WinEndPaint stale", [&] { return !WinEndPaint(hpsDead); }},
      {"WinEndPaint a window PS", [&] { return !WinEndPaint(livePs); }},
      {"WinReleasePS stale", [&] { return !WinReleasePS(hpsDead); }},
      {"WinReleasePS a window handle", [&] { return !WinReleasePS(live); }},
      {"WinGetPS dead", [&] { return WinGetPS(dead) == NULLHANDLE; }},
      {"WinGetScreenPS not the desktop", [&] { return WinGetScreenPS(live) == NULLHANDLE; }},
      {"GpiSetColor stale", [&] { return !GpiSetColor(hpsDead, CLR_WHITE); }},
      {"GpiMove null", [&] { return !GpiMove(livePs, nullptr); }},
      {"GpiLine null", [&] { return GpiLine(livePs, nullptr) == GPI_ERROR; }},
      {"GpiBitBlt null points", [&] { return GpiBitBlt(livePs, livePs, 4, nullptr, ROP_SRCCOPY, 0) == GPI_ERROR; }},
      {"GpiBitBlt bad option",
       [&] {
         // Four real points match the count of 4, so the call cannot fail for want of points and
         // the option 9 is what must be refused.
         POINTL a[4] = {};
         return GpiBitBlt(livePs, livePs, 4, a, ROP_SRCCOPY, 9) == GPI_ERROR;
       }},
      {"GpiBitBlt stale source",
       [&] {
         POINTL a[4] = {};
         // The target and the option are good; the stale handle stands in the source position,
         // which has to be checked separately from the target.
         return GpiBitBlt(livePs, hpsDead, 4, a, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR;
       }},
      {"WinSetCapture dead", [&] { return !WinSetCapture(HWND_DESKTOP, dead); }},
      {"WinSetCapture not the desktop", [&] { return !WinSetCapture(live, live); }},
      {"WinQueryPointerPos null", [&] { return !WinQueryPointerPos(HWND_DESKTOP, nullptr); }},
      {"WinSetHook bad hab", [&] { return !WinSetHook(hab + 1, NULLHANDLE, HK_INPUT, nullptr, NULLHANDLE); }},
      {"WinSetHook other queue",
       [&] { return !WinSetHook(hab, hmq + 1, HK_INPUT, reinterpret_cast<PFN>(LoggingProc), NULLHANDLE); }},
      {"WinIsWindow dead", [&] { return !WinIsWindow(hab, dead); }},
      {"WinQueryAnchorBlock dead", [&] { return WinQueryAnchorBlock(dead) == NULLHANDLE; }},
      {"WinSetWindowText dead", [&] { return !WinSetWindowText(dead, "x"); }},
  };
  // EXPECT and not ASSERT, so one wrong result is reported by name and the remaining cases still
  // run.
  for (const Case &c : cases) EXPECT_TRUE(c.fails()) << c.name;
  EXPECT_TRUE(WinIsWindow(hab, live)) << "and the live window is unharmed";
  // Succeeds only if livePs survived being passed to WinDestroyWindow and WinEndPaint above.
  EXPECT_TRUE(WinReleasePS(livePs));
}

// A window whose procedure destroys it in the middle of a position change.
MRESULT DestroyOnAdjust(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // Sent before the new position is applied, so on return WinSetWindowPos finds that its window no
  // longer exists.
  if (msg == WM_ADJUSTWINDOWPOS) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  // Comes after the new size is applied. Destroying the parent takes this window with it, so the
  // handle is dead before the procedure returns.
  if (msg == WM_SIZE) {
    WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT, FALSE));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Covers both moments at which a window can vanish inside WinSetWindowPos: before the change is
// made, where the call must fail, and after it, where the call has done its work and succeeds.
TEST_F(BadHandleTest, DestroyedInTheMiddleOfItsOwnChange) {
  ASSERT_TRUE(WinRegisterClass(hab, "Vanishing", DestroyOnAdjust, 0, 0));
  // Created at 0 x 0, so the later request for 10 x 10 is a real change of size.
  const HWND w =
      WinCreateWindow(liveClient, "Vanishing", "", WS_VISIBLE, 0, 0, 0, 0, liveClient, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(w, NULLHANDLE);
  EXPECT_FALSE(WinSetWindowPos(w, NULLHANDLE, 0, 0, 10, 10, SWP_SIZE));
  EXPECT_FALSE(WinIsWindow(hab, w));
  // A child that destroys its parent's frame while being laid out.
  const HWND child =
      WinCreateWindow(liveClient, "Vanishing", "", WS_VISIBLE, 0, 0, 0, 0, liveClient, HWND_TOP, 0, nullptr, nullptr);
  // SWP_NOADJUST skips WM_ADJUSTWINDOWPOS, so the child lives long enough to be resized and get
  // WM_SIZE. The result is TRUE although the child is gone by the time the call returns.
  EXPECT_TRUE(WinSetWindowPos(child, NULLHANDLE, 0, 0, 10, 10, SWP_SIZE | SWP_NOADJUST));
  // The child's parent is liveClient, so that is the window its WM_SIZE handler destroys, and the
  // child goes with it.
  EXPECT_FALSE(WinIsWindow(hab, liveClient));
  EXPECT_FALSE(WinIsWindow(hab, child));
  // Lets whatever is still queued run with these windows gone, which must not bring the program
  // down.
  Drain();
}

}  // namespace
}  // namespace pm::test
