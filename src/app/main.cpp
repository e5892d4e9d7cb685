// SPDX-License-Identifier: MIT
// Zoomlet, a live screen-pixel magnifier. Start reading here.
//
// main() starts Presentation Manager, creates the hidden frame and its
// client, and asks the companion library whether this instance may run (a
// second one shows a message box and ends). It then subclasses the frame,
// loads the settings, sizes and places the frame, adds the program's items
// to the system menu, puts the window into its stored state (restored: a
// bare sizing border around the view; minimized: an icon whose system menu
// carries the commands), shows it and runs the message loop. The client's
// handlers are in client.cpp, the frame's in frame.cpp, the system menu
// and the frame controls in controls.cpp; the sizing rules and the view
// are the model's.
#include "companion.h"
#include "zoomlet.h"

static SWCNTRL swctl = {NULLHANDLE, NULLHANDLE, NULLHANDLE, 0, 0, SWL_VISIBLE, SWL_NOTJUMPABLE, "Zoomlet Magnifier", 0};

// A second instance says so and ends, touching nothing of the first.
static int Refuse(HMQ hmq) {
  WinMessageBox(HWND_DESKTOP, app.hwndFrame, "ZOOMLET is already running.", "Whoops!", 0, MB_CANCEL | MB_ICONHAND);
  WinDestroyWindow(app.hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(app.hab);
  return EXIT_REFUSED;
}

int main() {
  HMQ hmq;
  QMSG qmsg;
  HSWITCH hswitch;
  ULONG flCreate = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;

  app.hab = WinInitialize(0);
  if (app.hab == NULLHANDLE) return EXIT_NODISPLAY;
  hmq = WinCreateMsgQueue(app.hab, 0);
  WinRegisterClass(app.hab, SZ_APPNAME, ZOOMCLIENTPROC, CS_SIZEREDRAW, 0);
  app.hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, SZ_APPNAME, SZ_APPNAME, 0, NULLHANDLE, ID_RESOURCE,
                                     &app.hwndClient);

  if (CompanionOpen(app.hab, app.hwndClient) == 0) return Refuse(hmq);

  app.pfnOldFrameProc = WinSubclassWindow(app.hwndFrame, ZOOMFRAMEPROC);
  LoadSettings();
  const SHORT cxSizeBorder = static_cast<SHORT>(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER));
  const SHORT cySizeBorder = static_cast<SHORT>(WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER));
  ComputeStartGeometry(cxSizeBorder, cySizeBorder);
  const FrameSize frame = FrameExtent();
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, app.pos.x, app.pos.y, frame.cx, frame.cy, SWP_SIZE | SWP_MOVE);

  app.hwndTitleBar = WinWindowFromID(app.hwndFrame, FID_TITLEBAR);
  app.hwndSysMenu = WinWindowFromID(app.hwndFrame, FID_SYSMENU);
  ExtendSystemMenu();

  if (app.pos.fMinimized != 0) WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  else DetachFrameControls();
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);

  swctl.hwnd = app.hwndFrame;
  WinQueryWindowProcess(app.hwndFrame, &swctl.idProcess, nullptr);
  hswitch = WinAddSwitchEntry(&swctl);

  while (WinGetMsg(app.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(app.hab, &qmsg);

  WinRemoveSwitchEntry(hswitch);
  // Detached controls are not the frame's children and would outlive it.
  if (app.pos.fMinimized == 0) {
    WinDestroyWindow(app.hwndTitleBar);
    WinDestroyWindow(app.hwndSysMenu);
  }
  CompanionClose();
  WinDestroyWindow(app.hwndFrame);
  WinDestroyMsgQueue(hmq);
  return WinTerminate(app.hab) ? EXIT_NORMAL : EXIT_NODISPLAY;
}
