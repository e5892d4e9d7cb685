// SPDX-License-Identifier: MIT
// Module ZOOMLET. The program never invalidates its own view; this library
// does, from a system input hook that sees every pointer move on the
// screen, whichever window it is over. Invalidating only grows the client's
// update region, so a burst of moves costs one repaint, and nothing runs
// while the pointer is still.
//
// Where the display can tell of changes on the screen, the library also
// watches the screen under the view, so a video or a blinking cursor under
// a still pointer stays live. The program's factor is its own, so the
// watch covers the largest block the client could show: its size at the
// smallest factor, from the pointer rightwards and down, moved with every
// pointer move.
#include "companion.h"

#include <pmext.h>

#include "instancelock.h"
#include "magnification.h"

static HAB habView = NULLHANDLE;
static HWND hwndView = NULLHANDLE;
static BOOL fLive = FALSE;

// Before the frame has its size the client has none: a third of the screen
// serves until the first move.
static BOOL WatchAt(POINTL ptl) {
  SWP swp;
  RECTL rcl;
  LONG cx, cy;

  if (!WinQueryWindowPos(hwndView, &swp)) return FALSE;
  cx = swp.cx > 0 ? swp.cx : WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  cy = swp.cy > 0 ? swp.cy : WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  cx = cx / MAGNIFICATION_MIN + 1;
  cy = cy / MAGNIFICATION_MIN + 1;
  rcl.xLeft = ptl.x;
  rcl.yBottom = ptl.y - cy + 1;
  rcl.xRight = ptl.x + cx;
  rcl.yTop = ptl.y + 1;
  return PmWatchScreenArea(habView, hwndView, &rcl);
}

// A minimized view shows nothing of the screen: the watch stops, so that
// changes there wake nobody, and the first move after a restore starts it.
static BOOL ViewShown(VOID) {
  SWP swp;
  return WinQueryWindowPos(WinQueryWindow(hwndView, QW_PARENT, FALSE), &swp) && !(swp.fs & SWP_MINIMIZE);
}

// The program records a finished move or resize at its first paint after
// the tracking, which a button release or a key (Enter, Escape) ends: a
// still pointer must not hold that paint back.
static BOOL EndsTracking(USHORT msg) {
  return msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP || msg == WM_CHAR;
}

static BOOL InputHook(HAB hab, PQMSG pqmsg, USHORT fs) {
  (void)hab;
  (void)fs;
  if (EndsTracking(pqmsg->msg) && hwndView != NULLHANDLE) WinInvalidateRect(hwndView, nullptr, FALSE);
  if (pqmsg->msg == WM_MOUSEMOVE && hwndView != NULLHANDLE) {
    WinInvalidateRect(hwndView, nullptr, FALSE);
    if (fLive && ViewShown()) {
      WatchAt(pqmsg->ptl);
    } else if (fLive) {
      PmWatchScreenArea(habView, hwndView, nullptr);
    }
  }
  return FALSE;
}

static PFN InputHookPfn(VOID) { return reinterpret_cast<PFN>(&InputHook); }

extern "C" PMAPI USHORT CompanionOpen(HAB hab, HWND hwndClient) {
  CHAR szDisplay[256];
  POINTL ptl;

  if (PmQueryDisplayName(hab, sizeof szDisplay, szDisplay) == 0) return 0;
  if (!AcquireInstanceLock(szDisplay)) return 0;
  habView = hab;
  hwndView = hwndClient;
  WinSetHook(hab, NULLHANDLE, HK_INPUT, InputHookPfn(), NULLHANDLE);
  // Stopping a watch that never started asks whether the display can tell.
  fLive = PmWatchScreenArea(hab, hwndClient, nullptr) && WinQueryPointerPos(HWND_DESKTOP, &ptl) && WatchAt(ptl);
  return 1;
}

extern "C" PMAPI VOID CompanionClose(VOID) {
  WinReleaseHook(habView, NULLHANDLE, HK_INPUT, InputHookPfn(), NULLHANDLE);
  if (fLive) PmWatchScreenArea(habView, hwndView, nullptr);
  fLive = FALSE;
  hwndView = NULLHANDLE;
  habView = NULLHANDLE;
  ReleaseInstanceLock();
}
