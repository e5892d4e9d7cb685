// Module ZOOMLET. The program never invalidates its own view; this library
// does, from a system input hook that sees every pointer move on the
// screen, whichever window it is over. Invalidating only grows the client's
// update region, so a burst of moves costs one repaint, and nothing runs
// while the pointer is still.
#include "companion.h"

#include <pmext.h>

#include "instancelock.h"

static HAB habView = NULLHANDLE;
static HWND hwndView = NULLHANDLE;

static BOOL InputHook(HAB hab, PQMSG pqmsg, USHORT fs) {
  (void)hab;
  (void)fs;
  if (pqmsg->msg == WM_MOUSEMOVE && hwndView != NULLHANDLE) WinInvalidateRect(hwndView, nullptr, FALSE);
  return FALSE;
}

static PFN InputHookPfn(VOID) { return reinterpret_cast<PFN>(&InputHook); }

extern "C" PMAPI USHORT CompanionOpen(HAB hab, HWND hwndClient) {
  CHAR szDisplay[256];
  if (PmQueryDisplayName(hab, sizeof szDisplay, szDisplay) == 0) return 0;
  if (!AcquireInstanceLock(szDisplay)) return 0;
  habView = hab;
  hwndView = hwndClient;
  WinSetHook(hab, NULLHANDLE, HK_INPUT, InputHookPfn(), NULLHANDLE);
  return 1;
}

extern "C" PMAPI VOID CompanionClose(VOID) {
  WinReleaseHook(habView, NULLHANDLE, HK_INPUT, InputHookPfn(), NULLHANDLE);
  hwndView = NULLHANDLE;
  habView = NULLHANDLE;
  ReleaseInstanceLock();
}
