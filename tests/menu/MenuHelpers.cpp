// SPDX-License-Identifier: MIT
#include "MenuHelpers.h"

namespace pm::test {

// Reads menus back through window messages, extends a frame's system menu with a program's own
// rows, and starts and ends the desktop the menu tests run on. PullDownOf takes the submenu of the
// first item of a system-menu control; ExtendSystemMenu appends to that pull-down and gives back
// the new submenu, whose rows ReadMenu can then list. SetUp creates display, queue, frame and log
// in that order, and TearDown releases log, queue and anchor in reverse.
std::vector<ItemView> ReadMenu(HWND menu) {
  std::vector<ItemView> out;
  const SHORT count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)));
  for (SHORT i = 0; i < count; ++i) {
    // Record and text are then fetched by this id, not by position, so two rows with one id would
    // read back alike.
    const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(static_cast<USHORT>(i)), 0));
    MENUITEM mi{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
    char text[64] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    out.push_back({id, mi.afStyle, mi.afAttribute, text, mi.hwndSubMenu != NULLHANDLE});
  }
  return out;
}

HWND PullDownOf(HWND sysMenu) {
  const USHORT id = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
  MENUITEM mi{};
  WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
  return mi.hwndSubMenu;
}

HWND ExtendSystemMenu(HWND hwndSysMenu, bool fCrosshatch, SHORT sMagnification) {
  // The position stays MIT_END throughout, so each row is appended and the calls fix the order.
  MENUITEM mi = {MIT_END, MIS_SEPARATOR, 0, 256, NULLHANDLE, 0};
  CHAR szLabel[4] = "  x";
  const HWND hwndPullDown = PullDownOf(hwndSysMenu);
  WinSendMsg(hwndPullDown, MM_DELETEITEM, MPFROM2SHORT(SC_MAXIMIZE, FALSE), 0);
  WinSendMsg(hwndPullDown, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, FALSE), 0);
  const HWND hwndMagnification =
      WinCreateWindow(HWND_OBJECT, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndPullDown, HWND_TOP, 0, nullptr, nullptr);

  WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(""));
  mi.afStyle = MIS_TEXT | MIS_SUBMENU | MIS_SYSCOMMAND;
  mi.id = 0;
  mi.hwndSubMenu = hwndMagnification;
  WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Magnification"));
  mi.afStyle = MIS_TEXT | MIS_SYSCOMMAND;
  mi.id = 1;
  // Cleared, or the rows that follow would also claim the Magnification submenu.
  mi.hwndSubMenu = NULLHANDLE;
  if (fCrosshatch) mi.afAttribute = MIA_CHECKED;
  WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Crosshatch"));
  mi.afStyle = MIS_SEPARATOR;
  // Without this the check of Crosshatch would carry over to the separator and the About row.
  mi.afAttribute = 0;
  mi.id = 257;
  WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(""));
  mi.afStyle = MIS_TEXT | MIS_SYSCOMMAND;
  mi.id = 2;
  WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~About Zoomlet..."));
  for (SHORT f = 3; f <= 20; ++f) {
    szLabel[1] = static_cast<CHAR>('0' + f % 10);
    // Below 10 the leading blank stays: 7 gives " 7x", 12 gives "12x".
    if (f > 9) szLabel[0] = static_cast<CHAR>('0' + f / 10);
    mi.id = static_cast<USHORT>(f);
    mi.afAttribute = f == sMagnification ? MIA_CHECKED : 0;
    WinSendMsg(hwndMagnification, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(szLabel));
  }
  return hwndMagnification;
}

void MenuDesktopTest::SetUp() {
  hab = m_display.Start(640, 480);
  driver = m_display.driver;
  headless = m_display.headless;
  input = m_display.input.get();
  ASSERT_NE(hab, NULLHANDLE);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, "MenuTestClient", WinDefWindowProc, CS_SIZEREDRAW, 0));
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
  frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MenuTestClient", "Test", 0, NULLHANDLE, 1, &client);
  ASSERT_NE(frame, NULLHANDLE);
  WinSetWindowPos(frame, HWND_TOP, 20, 330, 120, 100, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER);
  log = std::make_unique<MessageLog>();
  Drain();
}

void MenuDesktopTest::TearDown() {
  log.reset();
  if (hmq) WinDestroyMsgQueue(hmq);
  // TearDown also runs after a failed assertion in SetUp, when these handles may still be null.
  if (hab) {
    EXPECT_TRUE(WinTerminate(hab));
  }
}

}  // namespace pm::test
