// SPDX-License-Identifier: MIT
// The API abused: every public entry point called with bad handles, null
// pointers, negative and huge sizes, destroyed windows, and from inside the
// procedures it calls (a destroy inside WM_DESTROY, WinTerminate inside a
// procedure, a parent destroyed from a child's handler). Each case runs in a
// child process of its own on the headless desktop, so a crash fails that
// case alone; each gives the call's documented failure value, or, where a
// call may succeed, leaves the system working.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os2.h"
#include "pmext.h"
#include "pmmsgbox.h"
#include "pmshl.h"
#include "pmswitch.h"

namespace {

// What a case has to work with: a shown frame with a client, a window that
// is gone, a presentation space that was released.
struct World {
  // The anchor block. When it is NULLHANDLE after a case, the case has shut the system down
  // itself, and RunCase leaves out the check that the system still works.
  HAB hab = NULLHANDLE;
  // The one queue of the thread. Cases pass hmq + 1 where they need a queue handle that is wrong
  // but close to a real one.
  HMQ hmq = NULLHANDLE;
  // A case that destroys the frame sets this to NULLHANDLE afterwards; otherwise StillWorks looks
  // for the window, does not find it and fails the case.
  HWND frame = NULLHANDLE;
  // The frame's client, whose procedure is AbuseProc. It goes when the frame goes, so cases that
  // destroy the frame also end the life of this handle.
  HWND client = NULLHANDLE;
  // A child of the client, created and destroyed again by MakeWorld. Its handle was valid once,
  // which tests something other than kBogus, a number that came from no create call.
  HWND dead = NULLHANDLE;
  // Already released once by MakeWorld, so a case that releases it again makes the second release.
  HPS deadPs = NULLHANDLE;
};

// Global because the handlers below are plain function pointers and cannot capture a case's w.
// RunCase passes this same object as w, so a change a case makes there is what the handlers see.
// Each child process fills its own copy after the fork, and the parent's copy keeps its null
// handles for the next case.
World g_world;
// What the client's procedure does when it hears a message (null: nothing).
void (*g_onDestroy)(HWND) = nullptr;
// Set by a case after its world is made, and not reset, since the process ends with the case.
// WinSendMsg with WM_USER runs it inside the procedure, which is how a case makes a call from
// within a call.
void (*g_onUser)(HWND) = nullptr;
MRESULT g_userResult = nullptr;

// Serves every window of class Abuse, not the client alone: the window MakeWorld destroys and the
// one StillWorks makes come here too. Handlers for WM_DESTROY therefore compare the handle with
// g_world.client before they act.
MRESULT AbuseProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // The handler runs first and the message still goes on to the default procedure, which may then
  // be given a window the handler has just destroyed. That is part of what the re-entrant cases
  // try.
  if (msg == WM_DESTROY && g_onDestroy) g_onDestroy(hwnd);
  // Answered here without the default procedure. The handler may have destroyed hwnd, so nothing
  // uses the handle after it returns.
  if (msg == WM_USER && g_onUser) {
    g_onUser(hwnd);
    return g_userResult;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Builds the surroundings of a case in the order the calls depend on: system, queue, class,
// windows. False means the case could not be tried at all, which RunCase reports apart from a
// wrong result. The last case calls this a second time after WinTerminate, so it has to succeed
// again within one process.
bool MakeWorld(World &w) {
  w.hab = WinInitialize(0);
  w.hmq = WinCreateMsgQueue(w.hab, 0);
  // The 8 bytes of window words matter to the case that stores out of range. A four-byte ULONG at
  // offset 4 fills bytes 4 to 7 and fits, but at offset 6 it would need bytes 6 to 9, so that
  // store has to fail.
  if (!WinRegisterClass(w.hab, "Abuse", AbuseProc, CS_SIZEREDRAW, 8)) return false;
  ULONG fcf = FCF_SIZEBORDER;
  // The client's handle comes back through the last argument. No size is given here; the frame
  // gets its place and its 60 x 40 from the WinSetWindowPos that follows.
  w.frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Abuse", "abuse", 0, NULLHANDLE, 0, &w.client);
  if (!w.frame || !WinSetWindowPos(w.frame, NULLHANDLE, 10, 10, 60, 40, SWP_MOVE | SWP_SIZE | SWP_SHOW)) return false;
  // Made only to be destroyed below. It is a child of the client, so it needs the client to exist
  // first.
  w.dead = WinCreateWindow(w.client, "Abuse", "", 0, 0, 0, 4, 4, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  w.deadPs = WinGetPS(w.client);
  // The operands run from left to right, so each handle is tested for null before it is given up.
  // The values stay in w afterwards, because the stale handles are what the cases need. No handler
  // is set yet, so destroying the window runs nothing but the default procedure.
  return w.dead && WinDestroyWindow(w.dead) && w.deadPs && WinReleasePS(w.deadPs);
}

// The system still works after the abuse: a window made, sized, painted
// and destroyed, the frame still there unless the case took it away.
bool StillWorks(const World &w) {
  // The parent is HWND_OBJECT and not the frame or the client, because the case may have destroyed
  // both of them.
  const HWND x = WinCreateWindow(HWND_OBJECT, "Abuse", "", 0, 0, 0, 4, 4, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  // Each step runs only if the one before it succeeded. A NULLHANDLE frame passes, as the case has
  // declared it gone; any other value has to name a living window still, so a case that loses the
  // frame by accident fails here.
  return x && WinSetWindowPos(x, NULLHANDLE, 0, 0, 8, 8, SWP_SIZE) && WinDestroyWindow(x) &&
         (w.frame == NULLHANDLE || WinIsWindow(w.hab, w.frame));
}

// Not null and not returned by any call here, for cases that need a handle that never named a
// window.
constexpr HWND kBogus = 0x7FFF1234;
// A text of 1 << 20, that is 1,048,576, characters. The string is static inside the lambda because
// only the pointer leaves it: a local string would be freed on return and the pointer left
// dangling. It is built once, before any fork, and the children inherit it.
const char *const kLong = [] {
  static std::string text(1 << 20, 'x');
  return text.c_str();
}();

// One row of the table. The body is a plain function pointer, so it can capture nothing and gets
// everything through w or the globals. The name is printed when the case fails, and it is all that
// tells which row crashed.
struct Case {
  const char *name;
  bool initialised;       // false: called before WinInitialize
  bool (*run)(World &w);  // true when the call gave what it must
};

// Variadic because the preprocessor splits a body at each comma outside parentheses, and braces do
// not protect them: RECTL r{0, 0, 4, 4} arrives in four pieces. __VA_ARGS__ puts the commas back.
// The parameter is marked maybe_unused since many bodies never touch w.
#define CASE(name, ...)                                               \
  {                                                                   \
    name, true, []([[maybe_unused]] World &w) -> bool { __VA_ARGS__ } \
  }
// Like CASE, but RunCase makes no world first and does no check afterwards. The handles in w are
// all null here, so the bodies pass made-up ones such as 1.
#define BEFORE(name, ...)                                              \
  {                                                                    \
    name, false, []([[maybe_unused]] World &w) -> bool { __VA_ARGS__ } \
  }

// Order does not matter, as each row starts from a fresh process and may leave its world in any
// state. Where a documented result exists the body returns the comparison. A body ending in true,
// or in || true, accepts either result: it asks only that the call does not crash and that
// StillWorks holds afterwards. Limits are exact where they can be: reading the megabyte text with
// a buffer size of SHRT_MAX, 32767, must give 32766 characters, one place being kept for the
// terminating null.
const Case kCases[] = {
    // Before WinInitialize: nothing to call into, every call fails.
    BEFORE("WinCreateMsgQueue", return WinCreateMsgQueue(1, 0) == NULLHANDLE;),
    BEFORE("WinDestroyMsgQueue", return !WinDestroyMsgQueue(1);),
    BEFORE("WinTerminate", return !WinTerminate(1);),
    BEFORE("WinRegisterClass", return !WinRegisterClass(1, "X", AbuseProc, 0, 0);),
    BEFORE("WinCreateWindow",
           return !WinCreateWindow(HWND_DESKTOP, "X", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr);),
    BEFORE("WinSendMsg", return WinSendMsg(HWND_DESKTOP, WM_USER, 0, 0) == nullptr;),
    BEFORE("WinDefWindowProc", return WinDefWindowProc(HWND_DESKTOP, WM_PAINT, 0, 0) == nullptr;),
    BEFORE("WinGetMsg", QMSG q; return !WinGetMsg(1, &q, NULLHANDLE, 0, 0);),
    BEFORE("WinQuerySysValue", return WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) == 0;),
    BEFORE("WinGetScreenPS", return WinGetScreenPS(HWND_DESKTOP) == NULLHANDLE;),
    BEFORE("GpiSetColor", return !GpiSetColor(1, CLR_WHITE);),
    BEFORE("WinQueryProfileData", char b[4]; USHORT n = 4; return !WinQueryProfileData(1, "a", "b", b, &n);),
    BEFORE("WinWriteProfileData", return !WinWriteProfileData(1, "a", "b", "x", 1);),
    BEFORE("WinQuerySwitchList", return WinQuerySwitchList(1, nullptr, 0) == 0;),
    BEFORE("WinAddSwitchEntry", SWCNTRL s{}; return WinAddSwitchEntry(&s) == 0;),
    BEFORE("WinMessageBox", return WinMessageBox(HWND_DESKTOP, 0, "t", "c", 0, MB_OK) == MBID_ERROR;),
    BEFORE("PmQueryDisplayName", char b[8]; return PmQueryDisplayName(1, 8, b) == 0;),

    // Null pointers.
    CASE("WinCreateStdWindow null flags", HWND c = 0;
         return WinCreateStdWindow(HWND_DESKTOP, 0, nullptr, "Abuse", "", 0, 0, 0, &c) == NULLHANDLE;),
    CASE("WinCreateStdWindow null client pointer", ULONG f = FCF_SIZEBORDER;
         const HWND fr = WinCreateStdWindow(HWND_DESKTOP, 0, &f, "Abuse", "", 0, 0, 0, nullptr);
         return fr == NULLHANDLE || WinDestroyWindow(fr);),
    CASE("WinCreateWindow null text",
         const HWND x = WinCreateWindow(w.client, "Abuse", nullptr, 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr);
         return x && WinDestroyWindow(x);),
    CASE("WinSetWindowText null", return WinSetWindowText(w.client, nullptr) || true;),
    CASE("WinQueryWindowText null", return WinQueryWindowText(w.client, 8, nullptr) == 0;),
    CASE("WinMapWindowPoints null", return !WinMapWindowPoints(w.client, HWND_DESKTOP, nullptr, 3);),
    CASE("WinWindowFromPoint null", return WinWindowFromPoint(HWND_DESKTOP, nullptr, TRUE, FALSE) == NULLHANDLE;),
    CASE("WinQueryWindowPos null", return !WinQueryWindowPos(w.frame, nullptr);),
    CASE("WinQueryWindowRect null", return !WinQueryWindowRect(w.frame, nullptr);),
    CASE("WinQueryUpdateRect null", static_cast<void>(WinQueryUpdateRect(w.client, nullptr)); return true;),
    CASE("WinQueryWindowProcess null", static_cast<void>(WinQueryWindowProcess(w.frame, nullptr, nullptr));
         return true;),
    CASE("WinQueryPointerPos null", return !WinQueryPointerPos(HWND_DESKTOP, nullptr);),
    CASE("WinGetMsg null", return !WinGetMsg(w.hab, nullptr, NULLHANDLE, 0, 0);),
    CASE("WinPeekMsg null", return !WinPeekMsg(w.hab, nullptr, NULLHANDLE, 0, 0, PM_REMOVE);),
    CASE("WinDispatchMsg null", return WinDispatchMsg(w.hab, nullptr) == nullptr;),
    CASE("WinRegisterClass null name", return !WinRegisterClass(w.hab, nullptr, AbuseProc, 0, 0);),
    CASE("WinRegisterClass null procedure", return !WinRegisterClass(w.hab, "N", nullptr, 0, 0);),
    CASE("WinSubclassWindow null procedure", return WinSubclassWindow(w.client, nullptr) == nullptr;),
    CASE("WinQueryProfileData null count", char b[4]; return !WinQueryProfileData(w.hab, "a", "b", b, nullptr);),
    CASE("WinQueryProfileData null buffer", USHORT n = 4; return !WinQueryProfileData(w.hab, "a", "b", nullptr, &n);),
    CASE("WinWriteProfileData null application", return !WinWriteProfileData(w.hab, nullptr, "k", "x", 1);),
    CASE("WinAddSwitchEntry null", return WinAddSwitchEntry(nullptr) == 0;),
    CASE("WinMessageBox null text", return WinMessageBox(HWND_DESKTOP, w.frame, nullptr, "c", 0, MB_OK) == MBID_ERROR;),
    CASE("PmQueryDisplayName null", return PmQueryDisplayName(w.hab, 8, nullptr) == 0;),
    CASE("PmWatchScreenArea null stops nothing", static_cast<void>(PmWatchScreenArea(w.hab, w.client, nullptr));
         return true;),
    CASE("GpiMove null", const HPS ps = WinGetPS(w.client); const bool ok = !GpiMove(ps, nullptr);
         return WinReleasePS(ps) && ok;),
    CASE("GpiLine null", const HPS ps = WinGetPS(w.client); const bool ok = GpiLine(ps, nullptr) == GPI_ERROR;
         return WinReleasePS(ps) && ok;),
    CASE("GpiBitBlt null points", const HPS ps = WinGetPS(w.client);
         const bool ok = GpiBitBlt(ps, ps, 4, nullptr, ROP_SRCCOPY, 0) == GPI_ERROR; return WinReleasePS(ps) && ok;),
    CASE("WinBeginPaint null rectangle", const HPS ps = WinBeginPaint(w.client, NULLHANDLE, nullptr);
         return ps && WinEndPaint(ps);),

    // Bad and stale handles.
    CASE("WinDestroyWindow bogus", return !WinDestroyWindow(kBogus);),
    CASE("WinShowWindow dead", return !WinShowWindow(w.dead, TRUE);),
    CASE("WinIsWindowVisible dead", return !WinIsWindowVisible(w.dead);),
    CASE("WinValidateRect dead", return !WinValidateRect(w.dead, nullptr, FALSE);),
    CASE("WinQueryWindowULong dead", return WinQueryWindowULong(w.dead, 0) == 0;),
    CASE("WinSetWindowULong dead", return !WinSetWindowULong(w.dead, 0, 1);),
    CASE("WinSetOwner dead", return !WinSetOwner(w.client, w.dead);),
    CASE("WinQueryCapture not the desktop", return WinQueryCapture(w.frame, FALSE) == NULLHANDLE;),
    CASE("WinSetCapture dead", return !WinSetCapture(HWND_DESKTOP, w.dead);),
    CASE("WinReleaseHook never set", return !WinReleaseHook(w.hab, NULLHANDLE, HK_INPUT, nullptr, NULLHANDLE);),
    CASE("WinRemoveSwitchEntry bogus", return WinRemoveSwitchEntry(12345) != 0;),
    CASE("WinMessageBox dead owner", return WinMessageBox(HWND_DESKTOP, w.dead, "t", "c", 0, MB_OK) == MBID_ERROR;),
    CASE("PmWatchScreenArea dead", RECTL r{0, 0, 4, 4}; return !PmWatchScreenArea(w.hab, w.dead, &r);),
    CASE("PmQueryDisplayName bad anchor block", char b[8]; return PmQueryDisplayName(w.hab + 1, 8, b) == 0;),
    CASE("WinQuerySysValue not the desktop", return WinQuerySysValue(w.frame, SV_CXSCREEN) == 0;),
    CASE("WinDefWindowProc dead", return WinDefWindowProc(w.dead, WM_PAINT, 0, 0) == nullptr;),
    CASE("WinDispatchMsg dead", QMSG q{w.dead, WM_PAINT, nullptr, nullptr, 0, {0, 0}};
         return WinDispatchMsg(w.hab, &q) == nullptr;),
    CASE("WinPeekMsg dead filter", QMSG q; return !WinPeekMsg(w.hab, &q, w.dead, 0, 0, PM_REMOVE);),
    CASE("WinCreateMsgQueue twice", return WinCreateMsgQueue(w.hab, 0) == NULLHANDLE;),
    CASE("WinDestroyMsgQueue bogus", return !WinDestroyMsgQueue(w.hmq + 1);),
    CASE("WinTerminate bad anchor block", return !WinTerminate(w.hab + 1);),
    CASE("WinEndPaint none", return !WinEndPaint(NULLHANDLE);),
    CASE("WinReleasePS twice", return !WinReleasePS(w.deadPs);),
    CASE("GpiBitBlt stale target", POINTL a[4] = {};
         return GpiBitBlt(w.deadPs, w.deadPs, 4, a, ROP_SRCCOPY, 0) == GPI_ERROR;),
    CASE("WinSetParent into its own child", return !WinSetParent(w.frame, w.client, FALSE);),
    CASE("WinSetOwner into a cycle", return WinSetOwner(w.client, w.frame) && !WinSetOwner(w.frame, w.client);),

    // Negative and huge sizes, indexes and counts.
    CASE("WinQueryWindowText negative", char b[8]; return WinQueryWindowText(w.frame, -5, b) == 0;),
    CASE("WinQueryWindowText a megabyte", WinSetWindowText(w.frame, kLong); static char b[(1 << 20) + 1];
         return WinQueryWindowText(w.frame, SHRT_MAX, b) == SHRT_MAX - 1;),
    CASE("WinMapWindowPoints negative", POINTL p{}; return !WinMapWindowPoints(w.client, HWND_DESKTOP, &p, -1);),
    CASE("WinQuerySysValue out of range",
         return WinQuerySysValue(HWND_DESKTOP, -1) == 0 && WinQuerySysValue(HWND_DESKTOP, SHRT_MAX) == 0;),
    CASE("WinQueryWindowUShort out of range",
         return WinQueryWindowUShort(w.client, -2) == 0 && WinQueryWindowUShort(w.client, SHRT_MAX) == 0;),
    CASE("WinSetWindowULong out of range", return !WinSetWindowULong(w.client, -4, 1) &&
                                                  !WinSetWindowULong(w.client, 6, 1) &&
                                                  !WinSetWindowULong(w.client, SHRT_MAX, 1);),
    CASE("WinQuerySwitchList a buffer too small", SWBLOCK b{}; return WinQuerySwitchList(w.hab, &b, 1) >= 0;),
    CASE("WinCreateMsgQueue negative", WinDestroyMsgQueue(w.hmq); return WinCreateMsgQueue(w.hab, -1) == NULLHANDLE;),
    CASE("WinCreateWindow negative size",
         const HWND x = WinCreateWindow(w.client, "Abuse", "", WS_VISIBLE, -5, -5, -100, SHRT_MIN, 0, HWND_TOP, 0,
                                        nullptr, nullptr);
         SWP s{}; const bool ok = x == NULLHANDLE || (WinQueryWindowPos(x, &s) && s.cx >= 0 && s.cy >= 0);
         return ok && (x == NULLHANDLE || WinDestroyWindow(x));),
    CASE("WinSetWindowPos negative size", SWP s{};
         static_cast<void>(WinSetWindowPos(w.frame, NULLHANDLE, 0, 0, -50, SHRT_MIN, SWP_SIZE));
         return WinQueryWindowPos(w.frame, &s) && s.cx >= 0 && s.cy >= 0;),
    CASE("WinSetWindowPos the largest size", SWP s{}; static_cast<void>(
             WinSetWindowPos(w.frame, NULLHANDLE, SHRT_MIN, SHRT_MAX, SHRT_MAX, SHRT_MAX, SWP_MOVE | SWP_SIZE));
         WinInvalidateRect(w.frame, nullptr, TRUE); return WinQueryWindowPos(w.frame, &s);),
    CASE("WinInvalidateRect an inverted rectangle", RECTL r{50, 50, -50, -50};
         return WinInvalidateRect(w.client, &r, TRUE) || true;),
    CASE("GpiBitBlt a point count that is not 3 or 4", const HPS ps = WinGetPS(w.client); POINTL a[4] = {};
         const bool ok = GpiBitBlt(ps, ps, -1, a, ROP_SRCCOPY, 0) == GPI_ERROR &&
                         GpiBitBlt(ps, ps, INT_MAX, a, ROP_SRCCOPY, 0) == GPI_ERROR;
         return WinReleasePS(ps) && ok;),
    CASE("GpiBitBlt the farthest points", const HPS ps = WinGetPS(w.client);
         const HPS screen = WinGetScreenPS(HWND_DESKTOP);
         POINTL a[4] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MIN}, {INT_MIN + 1, INT_MAX}};
         static_cast<void>(GpiBitBlt(ps, screen, 4, a, ROP_SRCCOPY, BBO_IGNORE));
         POINTL b[3] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {0, 0}};
         static_cast<void>(GpiBitBlt(ps, screen, 3, b, ROP_SRCCOPY, BBO_IGNORE));
         return WinReleasePS(screen) && WinReleasePS(ps);),
    CASE("GpiLine to the farthest points", const HPS ps = WinGetPS(w.client); POINTL p{INT_MIN, INT_MIN};
         POINTL q{INT_MAX, INT_MAX}; GpiMove(ps, &p); static_cast<void>(GpiLine(ps, &q)); POINTL r{INT_MIN, INT_MAX};
         static_cast<void>(GpiLine(ps, &r)); return WinReleasePS(ps);),
    CASE("WinPostMsg a flood", int posted = 0;
         for (int i = 0; i < 200000; ++i) posted += WinPostMsg(w.client, WM_USER + 1, 0, 0) ? 1 : 0;
         return posted > 0;),
    CASE("WinRegisterClass huge window words", return WinRegisterClass(w.hab, "Big", AbuseProc, 0, USHRT_MAX) || true;),
    CASE("WinWriteProfileData a long name", return !WinWriteProfileData(w.hab, kLong, "k", "x", 1);),

    // Re-entrant calls.
    CASE(
        "a window destroys itself in WM_DESTROY", g_onDestroy =
                                                      [](HWND h) {
                                                        // The nested call has to report success although the
                                                        // window is already being destroyed. If it sent
                                                        // WM_DESTROY to the client again, this handler would
                                                        // call itself until the stack ran out. A handler
                                                        // returns nothing, so it reports failure by ending
                                                        // the child with status 1, the same as a wrong
                                                        // result.
                                                        if (h == g_world.client && !WinDestroyWindow(h)) std::_Exit(1);
                                                      };
        const bool ok = WinDestroyWindow(w.frame) && !WinIsWindow(w.hab, w.client); w.frame = NULLHANDLE; return ok;),
    CASE(
        "a client destroys its frame in WM_DESTROY", g_onDestroy =
                                                         [](HWND h) {
                                                           // By now the outer WinDestroyWindow is already at
                                                           // work on this frame. Both calls have to succeed,
                                                           // the nested one here and the outer one in the
                                                           // case's own check, and neither may touch what the
                                                           // other has freed.
                                                           if (h == g_world.client && !WinDestroyWindow(g_world.frame))
                                                             std::_Exit(1);
                                                         };
        const bool ok = WinDestroyWindow(w.frame) && !WinIsWindow(w.hab, w.frame); w.frame = NULLHANDLE; return ok;),
    CASE(
        "a child destroys its parent from its handler", g_onUser = [](HWND) { WinDestroyWindow(g_world.frame); };
        static_cast<void>(WinSendMsg(w.client, WM_USER, 0, 0));
        const bool ok = !WinIsWindow(w.hab, w.frame) && !WinIsWindow(w.hab, w.client); w.frame = NULLHANDLE;
        return ok;),
    CASE(
        "WinTerminate inside a procedure is refused", g_onUser =
                                                          [](HWND) {
                                                            // Success is the failure here: with a procedure
                                                            // still on the stack, the system must refuse to go
                                                            // away. The case then checks that the frame
                                                            // survived, and StillWorks checks the rest.
                                                            if (WinTerminate(g_world.hab)) std::_Exit(1);
                                                          };
        static_cast<void>(WinSendMsg(w.client, WM_USER, 0, 0)); return WinIsWindow(w.hab, w.frame);),
    CASE(
        "WinDestroyMsgQueue inside a procedure",
        g_onUser = [](HWND) { static_cast<void>(WinDestroyMsgQueue(g_world.hmq)); };
        static_cast<void>(WinSendMsg(w.client, WM_USER, 0, 0)); QMSG q;
        static_cast<void>(WinPeekMsg(w.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)); return true;),
    CASE("a window destroyed between WinBeginPaint and WinEndPaint",
         const HPS ps = WinBeginPaint(w.client, NULLHANDLE, nullptr);
         WinDestroyWindow(w.frame); w.frame = NULLHANDLE; static_cast<void>(WinEndPaint(ps)); POINTL p{1, 1};
         return !GpiMove(ps, &p);),
    CASE(
        "a window made inside its parent's WM_DESTROY", g_onDestroy =
                                                            [](HWND h) {
                                                              // Gives the client a new child while the client is
                                                              // being destroyed. The result is ignored, since the
                                                              // runtime may refuse or create it; only the outer
                                                              // destroy has to succeed. A child that is made has
                                                              // the same procedure, and the comparison with the
                                                              // client keeps its own WM_DESTROY from making yet
                                                              // another.
                                                              if (h == g_world.client)
                                                                WinCreateWindow(h, "Abuse", "late", 0, 0, 0, 1, 1, 0,
                                                                                HWND_TOP, 9, nullptr, nullptr);
                                                            };
        const bool ok = WinDestroyWindow(w.frame); w.frame = NULLHANDLE; return ok;),
    CASE("WinTerminate, then every call fails and a new start works", const HWND frame = w.frame;
         if (!WinDestroyMsgQueue(w.hmq) || !WinTerminate(w.hab)) return false;
         const bool fails = !WinIsWindow(w.hab, frame) && WinSendMsg(frame, WM_USER, 0, 0) == nullptr &&
                            !WinDestroyWindow(frame) && WinGetPS(frame) == NULLHANDLE;
         w = World{};
         return fails && MakeWorld(w) && WinDestroyMsgQueue(w.hmq) && WinTerminate(w.hab) && (w = World{}, true);),
};

#undef CASE
#undef BEFORE

// 0: the case held; 1: a wrong result; 2: its world could not be made.
int RunCase(const Case &c) {
  // Runs in the child process, so the world is built there and never in the parent. Cases marked
  // as not initialised skip this and meet the API as it is before WinInitialize.
  if (c.initialised && !MakeWorld(g_world)) return 2;
  if (!c.run(g_world)) return 1;
  // A right return value is not enough; the system has to be usable afterwards as well. The test
  // of hab leaves out the case that ends with WinTerminate and an emptied World, where no system
  // is left to try.
  if (c.initialised && g_world.hab && !StillWorks(g_world)) return 1;
  return 0;
}

// Forks one child for each row, waits for it and translates how it ended into a test result. The
// loop itself makes no call to the API, so one case cannot hand its state to the next. Failures of
// a case are recorded without leaving the loop, and the remaining rows still run.
TEST(ApiAbuse, EveryCaseFailsAsDocumentedAndNothingCrashes) {
  for (const Case &c : kCases) {
    // The child gets a copy of whatever stdio has buffered and could write it a second time, so
    // the buffers are emptied before the fork.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // Fatal, unlike a failed case: without a child there is nothing to wait for.
    ASSERT_GE(pid, 0);
    // The child must not return into the test runner it was copied from. _Exit ends it at once,
    // without the exit handlers and static destructors inherited from the parent, and the result
    // of RunCase becomes its exit status.
    if (pid == 0) std::_Exit(RunCase(c));
    int status = 0;
    // Waits for this very child before the next fork, so cases run one at a time.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status, so this is asked before WEXITSTATUS is used.
    // With no options given to waitpid, a child reported here has ended one way or the other.
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << c.name << ": crashed with " << strsignal(WTERMSIG(status));
    } else {
      // Status 2 is named apart because it says nothing about the call under test: the world could
      // not be built. Any other nonzero status, including the 1 of a handler's _Exit, is shown as
      // a wrong result.
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << (WEXITSTATUS(status) == 2 ? ": no world" : ": wrong result");
    }
  }
}

}  // namespace
