// SPDX-License-Identifier: MIT
// The frame subclass: holds a resize to whole enlarged pixels, ends the
// minimized state on a restore, and carries out the system-menu commands.
#include "zoomlet.h"

static MRESULT QueryTrackInfo(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  USHORT fsEdges;
  MRESULT mr;

  if (app.pos.fMinimized != 0) return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
  // TF_MOVE has all four edge bits set, so the mask keeps just the edges being dragged: a single
  // edge or corner is a resize, all four together a move.
  fsEdges = SHORT1FROMMP(mp1) & TF_MOVE;
  if (fsEdges == 0) return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);

  // Stays non-zero until PaintClient finds the capture released, records the frame and clears it.
  app.fsTracking = fsEdges;
  if (fsEdges == TF_MOVE) return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);

  // The old procedure goes first because it fills in the TRACKINFO that AdjustTrackInfo then
  // changes.
  mr = app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
  AdjustTrackInfo(static_cast<PTRACKINFO>(PVOIDFROMMP(mp2)));
  return mr;
}

static MRESULT AdjustWindowPos(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  const SWP *pswp = static_cast<const SWP *>(PVOIDFROMMP(mp1));

  // This message comes before the change is applied, so the title bar and system menu are off the
  // frame by the time the old procedure handles the restore. Undoes what Minimize set up.
  if (app.pos.fMinimized == 1 && (pswp->fs & SWP_RESTORE) != 0) {
    DetachFrameControls();
    app.pos.fMinimized = 0;
    SaveSettings();
  }
  return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
}

static VOID SetCheck(HWND hwndMenu, USHORT id, BOOL fChecked) {
  // TRUE extends the search to submenus, where the factor items are.
  WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, fChecked ? MIA_CHECKED : 0));
}

// A change made while minimized shows at the next restore.
static VOID SetRestoreSize(HWND hwnd) {
  const FrameSize frame = FrameExtent();
  WinSetWindowUShort(hwnd, QWS_CXRESTORE, static_cast<USHORT>(frame.cx));
  WinSetWindowUShort(hwnd, QWS_CYRESTORE, static_cast<USHORT>(frame.cy));
}

static MRESULT SysCommand(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  const USHORT usCommand = SHORT1FROMMP(mp1);
  HWND hwndMenu;

  if (usCommand == IDM_CROSSHATCH) {
    const USHORT fCrosshatch = ToggleCrosshatch();
    SetCheck(WinWindowFromID(hwnd, FID_SYSMENU), IDM_CROSSHATCH, fCrosshatch == 1);
    SetRestoreSize(hwnd);
    SaveSettings();
    return 0;
  }
  if (usCommand == IDM_ABOUT) {
    WinMessageBox(HWND_DESKTOP, app.hwndClient, "A screen pixel magnifier.", "ZOOMLET", 0, MB_OK);
    return 0;
  }
  // The SWP_RESTORE set here comes back through AdjustWindowPos, which ends the minimized state.
  if (usCommand == SC_RESTORE) {
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
    return 0;
  }
  // A factor's item id is the factor itself: command 7 selects factor 7.
  if (usCommand >= MAGNIFICATION_MIN && usCommand <= MAGNIFICATION_MAX) {
    hwndMenu = WinWindowFromID(hwnd, FID_SYSMENU);
    // Must precede SetMagnification, while app.pos still names the factor that carries the check
    // mark.
    SetCheck(hwndMenu, static_cast<USHORT>(app.pos.sMagnification), FALSE);
    SetCheck(hwndMenu, usCommand, TRUE);
    SetMagnification(static_cast<SHORT>(usCommand));
    SetRestoreSize(hwnd);
    SaveSettings();
    return 0;
  }
  return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
}

extern "C" MRESULT ZOOMFRAMEPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_ADJUSTWINDOWPOS:
      return AdjustWindowPos(hwnd, msg, mp1, mp2);
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, msg, mp1, mp2);
    case WM_QUERYTRACKINFO:
      return QueryTrackInfo(hwnd, msg, mp1, mp2);
  }
  return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
}
