// SPDX-License-Identifier: MIT
// Menus: the menu control (WC_MENU), its items and messages.
//
// A menu holds items; an item with MIS_SUBMENU opens another menu window,
// its hwndSubMenu. A pull-down lives under HWND_OBJECT while it is closed
// and is shown as a pop-up of its own while open.
#pragma once

#include "os2def.h"
#include "pmwin.h"

struct MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
};
typedef MENUITEM *PMENUITEM;

// Position values: where to insert, and the answer that means "none".
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

// Item styles.
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

// Item attributes.
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// Menu messages. Where mp1 is MPFROM2SHORT(id, fIncludeSubmenus), TRUE in
// the high half searches the submenus too.
#define MM_INSERTITEM 0x0180           // mp1 PMENUITEM, mp2 the text; gives the position or MIT_ERROR
#define MM_DELETEITEM 0x0181           // mp1 (id, fSub); destroys the item's submenu; gives the count left
#define MM_QUERYITEM 0x0182            // mp1 (id, fSub), mp2 PMENUITEM; gives TRUE when found
#define MM_SETITEM 0x0183              // mp1 (0, fSub), mp2 PMENUITEM; gives TRUE when found
#define MM_QUERYITEMCOUNT 0x0184       // gives the number of items
#define MM_STARTMENUMODE 0x0185        // mp1 (fShowSubmenu, fResumeMenu)
#define MM_ENDMENUMODE 0x0186          // mp1 (fDismiss, 0)
#define MM_REMOVEITEM 0x0188           // as MM_DELETEITEM, keeping the submenu
#define MM_SELECTITEM 0x0189           // mp1 (id, fSub), mp2 (0, fDismissed)
#define MM_QUERYSELITEMID 0x018A       // mp1 (0, fSub); gives the selected id or MIT_NONE
#define MM_QUERYITEMTEXT 0x018B        // mp1 (id, cchMax), mp2 the buffer; gives the length copied
#define MM_QUERYITEMTEXTLENGTH 0x018C  // mp1 (id, 0); gives the text's length
#define MM_SETITEMHANDLE 0x018D        // mp1 (id, 0), mp2 the handle
#define MM_SETITEMTEXT 0x018E          // mp1 (id, 0), mp2 the text
#define MM_ITEMPOSITIONFROMID 0x018F   // mp1 (id, fSub); gives the position or MIT_NONE
#define MM_ITEMIDFROMPOSITION 0x0190   // mp1 the position; gives the id or MIT_ERROR
#define MM_QUERYITEMATTR 0x0191        // mp1 (id, fSub), mp2 the attribute mask; gives the bits
#define MM_SETITEMATTR 0x0192          // mp1 (id, fSub), mp2 (mask, values); gives TRUE when found
#define MM_ISITEMVALID 0x0193          // mp1 (id, fSub); TRUE when it exists and is enabled
#define MM_QUERYITEMRECT 0x0194        // mp1 (id, fSub), mp2 PRECTL: the item in its menu window; TRUE when found

// Sent to a menu's owner: before a pull-down opens (mp1 the id of the
// item that opens it, mp2 the pull-down), when the selection moves (mp1
// (id, fPostCommand), mp2 the menu) and when menu mode ends (mp1 the id of
// the menu, mp2 the menu).
#define WM_INITMENU 0x0031
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
