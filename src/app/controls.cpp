// SPDX-License-Identifier: MIT
// The frame's title bar and system menu: the program's items in the system
// menu, and taking both controls off the frame while it is restored and
// back while it is minimized.
#include "zoomlet.h"

// One insertion record serves every item; each insertion changes only some
// of its fields and the rest carry over from the one before.
static MENUITEM miInsert = {MIT_END, MIS_SEPARATOR, 0, IDM_SEPARATOR1, NULLHANDLE, 0};
static CHAR szLabel[] = "  x";  // blank or tens digit, units digit, "x"

static VOID InsertItem(HWND hwndMenu, PCSZ pszText) {
  WinSendMsg(hwndMenu, MM_INSERTITEM, MPFROMP(&miInsert), MPFROMP(pszText));
}

VOID ExtendSystemMenu(VOID) {
  MENUITEM mi = {};
  HWND hwndPullDown, hwndMagnification;
  SHORT sFactor;

  const USHORT id = SHORT1FROMMR(WinSendMsg(app.hwndSysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
  WinSendMsg(app.hwndSysMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
  hwndPullDown = mi.hwndSubMenu;
  WinSendMsg(hwndPullDown, MM_DELETEITEM, MPFROM2SHORT(SC_MAXIMIZE, FALSE), 0);
  WinSendMsg(hwndPullDown, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, FALSE), 0);

  hwndMagnification =
      WinCreateWindow(HWND_OBJECT, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndPullDown, HWND_TOP, 0, nullptr, nullptr);

  InsertItem(hwndPullDown, "");

  miInsert.afStyle = MIS_TEXT | MIS_SUBMENU | MIS_SYSCOMMAND;
  miInsert.id = IDM_MAGNIFICATION;
  miInsert.hwndSubMenu = hwndMagnification;
  InsertItem(hwndPullDown, "Magnification");

  miInsert.afStyle = MIS_TEXT | MIS_SYSCOMMAND;
  miInsert.id = IDM_CROSSHATCH;
  miInsert.hwndSubMenu = NULLHANDLE;
  if (app.pos.fCrosshatch != 0) miInsert.afAttribute = MIA_CHECKED;
  InsertItem(hwndPullDown, "Crosshatch");

  miInsert.afStyle = MIS_SEPARATOR;
  miInsert.afAttribute = 0;
  miInsert.id = IDM_SEPARATOR2;
  InsertItem(hwndPullDown, "");

  miInsert.afStyle = MIS_TEXT | MIS_SYSCOMMAND;
  miInsert.id = IDM_ABOUT;
  InsertItem(hwndPullDown, "~About Zoomlet...");

  for (sFactor = MAGNIFICATION_MIN; sFactor <= MAGNIFICATION_MAX; sFactor++) {
    szLabel[1] = static_cast<CHAR>('0' + sFactor % 10);
    if (sFactor > 9) szLabel[0] = static_cast<CHAR>('0' + sFactor / 10);
    miInsert.id = static_cast<USHORT>(sFactor);
    miInsert.afAttribute = sFactor == app.pos.sMagnification ? MIA_CHECKED : 0;
    InsertItem(hwndMagnification, szLabel);
  }
}

VOID DetachFrameControls(VOID) {
  WinSetParent(app.hwndTitleBar, HWND_OBJECT, FALSE);
  WinSetParent(app.hwndSysMenu, HWND_OBJECT, FALSE);
  WinSendMsg(app.hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
}

VOID AttachFrameControls(VOID) {
  WinSetParent(app.hwndTitleBar, app.hwndFrame, FALSE);
  WinSetParent(app.hwndSysMenu, app.hwndFrame, FALSE);
  WinSendMsg(app.hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
}
