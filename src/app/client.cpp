// SPDX-License-Identifier: MIT
// The client window: paints the view, drags the frame, minimizes on a
// double click.
#include "zoomlet.h"

static MRESULT PaintClient(HWND hwnd) {
  SWP swp;

  // A finished move or resize is recorded by the first paint after the
  // tracking has let the pointer go.
  if (app.fsTracking != 0 && WinQueryCapture(HWND_DESKTOP, FALSE) == NULLHANDLE) {
    WinQueryWindowPos(app.hwndFrame, &swp);
    // A move keeps the user's size, whatever size the desktop holds the
    // window at meanwhile, and the top edge where the desktop has it.
    if (app.fsTracking == TF_MOVE) {
      const FrameSize frame = FrameExtent();
      swp.y = static_cast<SHORT>(swp.y + swp.cy - frame.cy);
      swp.cx = frame.cx;
      swp.cy = frame.cy;
    }
    if (RecordTrackedFrame(swp.x, swp.y, swp.cx, swp.cy)) SaveSettings();
    app.fsTracking = 0;
  }
  PaintView(hwnd);
  return 0;
}

static MRESULT Minimize(VOID) {
  if (app.pos.fMinimized != 0) return MRFROMSHORT(TRUE);

  app.pos.fMinimized = 1;
  RememberNominalSize();
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
  AttachFrameControls();
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
  SaveSettings();
  return MRFROMSHORT(TRUE);
}

extern "C" MRESULT ZOOMCLIENTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      return PaintClient(hwnd);

    case WM_BUTTON1DOWN:
      // The window has no title bar while restored: it is dragged by its view.
      return WinSendMsg(app.hwndFrame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);

    case WM_BUTTON1DBLCLK:
      return Minimize();

    case WM_SIZE:
      // The view fills the window, at whatever size the desktop gives it.
      app.cxWindow = static_cast<SHORT>(SHORT1FROMMP(mp2));
      app.cyWindow = static_cast<SHORT>(SHORT2FROMMP(mp2));
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
