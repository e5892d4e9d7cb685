// SPDX-License-Identifier: MIT
// The window manager's part of the Presentation Manager API.
#pragma once

#include "os2def.h"

#define HWND_DESKTOP 1U
#define HWND_OBJECT 2U
#define HWND_TOP 3U
#define HWND_BOTTOM 4U

// Window position record. The field order is the platform's.
struct SWP {
  USHORT fs;
  SHORT cy;
  SHORT cx;
  SHORT y;
  SHORT x;
  HWND hwndInsertBehind;
  HWND hwnd;
};
typedef SWP *PSWP;

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// Tracking record, filled by WM_QUERYTRACKINFO.
struct TRACKINFO {
  SHORT cxBorder;
  SHORT cyBorder;
  SHORT cxGrid;
  SHORT cyGrid;
  SHORT cxKeyboard;
  SHORT cyKeyboard;
  RECTL rclTrack;
  RECTL rclBoundary;
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  USHORT fs;
};
typedef TRACKINFO *PTRACKINFO;

#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200

// ---------------------------------------------------------------------------
// Messages.

struct QMSG {
  HWND hwnd;
  USHORT msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};
typedef QMSG *PQMSG;

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_UPDATEFRAME 0x0042
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_QUERYTRACKINFO 0x004C
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A

// The first message number a program may use for its own.
#define WM_USER 0x1000

// WinPeekMsg options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// WM_CHAR: mp1 = (KC_* flags, repeat count | scan code << 8), mp2 = (character, VK_* key).
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040

#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_NEWLINE 0x08
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_ENTER 0x1E
#define VK_F1 0x20  // VK_F1 + n - 1 is Fn, to VK_F12
#define VK_F12 0x2B

// WM_SYSCOMMAND commands (low half of mp1); mp2 = (CMDSRC_*, pointer flag).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// ---------------------------------------------------------------------------
// Windows, classes and their styles.

#define WS_VISIBLE 0x80000000U
#define WS_DISABLED 0x40000000U
#define WS_CLIPCHILDREN 0x20000000U
#define WS_CLIPSIBLINGS 0x10000000U
#define WS_PARENTCLIP 0x08000000U
#define WS_SAVEBITS 0x04000000U
#define WS_SYNCPAINT 0x02000000U
#define WS_MINIMIZED 0x01000000U
#define WS_MAXIMIZED 0x00800000U

#define CS_MOVENOTIFY 0x00000001U
#define CS_SIZEREDRAW 0x00000004U
#define CS_HITTEST 0x00000008U
#define CS_PUBLIC 0x00000010U
#define CS_FRAME 0x00000020U
#define CS_CLIPCHILDREN 0x20000000U
#define CS_CLIPSIBLINGS 0x10000000U
#define CS_PARENTCLIP 0x08000000U
#define CS_SAVEBITS 0x04000000U
#define CS_SYNCPAINT 0x02000000U

// Predefined window classes: small integers in the high word's shadow, as
// the platform spells them, standing where a class name would.
#define WC_FRAME (reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0001UL)))
#define WC_BUTTON (reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0003UL)))
#define WC_MENU (reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0004UL)))
#define WC_STATIC (reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0005UL)))
#define WC_TITLEBAR (reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0009UL)))

// Frame creation flags.
#define FCF_TITLEBAR 0x00000001U
#define FCF_SYSMENU 0x00000002U
#define FCF_MENU 0x00000004U
#define FCF_SIZEBORDER 0x00000008U
#define FCF_MINBUTTON 0x00000010U
#define FCF_MAXBUTTON 0x00000020U
#define FCF_MINMAX 0x00000030U
#define FCF_VERTSCROLL 0x00000040U
#define FCF_HORZSCROLL 0x00000080U
#define FCF_DLGBORDER 0x00000100U
#define FCF_BORDER 0x00000200U
#define FCF_SHELLPOSITION 0x00000400U
#define FCF_TASKLIST 0x00000800U
#define FCF_NOBYTEALIGN 0x00001000U
#define FCF_NOMOVEWITHOWNER 0x00002000U
#define FCF_ICON 0x00004000U
#define FCF_ACCELTABLE 0x00008000U
#define FCF_SYSMODAL 0x00010000U
#define FCF_STANDARD 0x0000CC3FU

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// WinQueryWindow relations.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5

// Window words. Non-negative indices are byte offsets into the window's
// data; the negative ones are the system's words of every window.
#define QWS_USER 0
#define QWS_ID (-1)
#define QWL_USER 0
#define QWL_STYLE (-2)
#define QWL_HMQ (-4)
// A frame's own words.
#define QWS_FLAGS 8
#define QWS_RESULT 10
#define QWS_XRESTORE 12
#define QWS_YRESTORE 14
#define QWS_CXRESTORE 16
#define QWS_CYRESTORE 18
#define QWS_XMINIMIZE 20
#define QWS_YMINIMIZE 22

// A frame's control data (mp1 of its WM_CREATE): which controls to make.
struct FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  HMODULE hmodResources;
  USHORT idResources;
};
typedef FRAMECDATA *PFRAMECDATA;

// Handed to the new window's procedure as mp2 of WM_CREATE.
struct CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  USHORT id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  SHORT cy;
  SHORT cx;
  SHORT y;
  SHORT x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
};
typedef CREATESTRUCT *PCREATESTRUCT;

// ---------------------------------------------------------------------------
// System values.

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CMOUSEBUTTONS 43
#define SV_MOUSEPRESENT 48

// ---------------------------------------------------------------------------
// Hooks. An input hook is BOOL hook(HAB hab, PQMSG pqmsg, USHORT fs): it
// sees each input message as it leaves the queue (fs PM_REMOVE or
// PM_NOREMOVE) and swallows it by returning TRUE.

#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2

// ---------------------------------------------------------------------------

extern "C" {

// Start and stop.
PMAPI HAB WinInitialize(USHORT fsOptions);
PMAPI BOOL WinTerminate(HAB hab);
PMAPI HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
PMAPI BOOL WinDestroyMsgQueue(HMQ hmq);

// Classes and windows.
PMAPI BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
PMAPI HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx,
                           SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData,
                           PVOID pPresParams);
// *pflCreateFlags says which frame controls to make; the client, of class
// pszClientClass (none when it is null or empty), comes back in *phwndClient.
PMAPI HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                              ULONG flClientStyle, HMODULE hmod, USHORT idResources, PHWND phwndClient);
PMAPI BOOL WinDestroyWindow(HWND hwnd);
PMAPI BOOL WinIsWindow(HAB hab, HWND hwnd);
PMAPI HAB WinQueryAnchorBlock(HWND hwnd);
PMAPI PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
PMAPI MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PMAPI BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
PMAPI BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
PMAPI HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
PMAPI HWND WinWindowFromID(HWND hwndParent, USHORT id);
PMAPI HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock);
PMAPI BOOL WinIsWindowVisible(HWND hwnd);
PMAPI BOOL WinShowWindow(HWND hwnd, BOOL fShow);
PMAPI BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
PMAPI SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCHAR pchBuffer);
PMAPI USHORT WinQueryWindowUShort(HWND hwnd, SHORT index);
PMAPI BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us);
PMAPI ULONG WinQueryWindowULong(HWND hwnd, SHORT index);
PMAPI BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
PMAPI LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);
PMAPI BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);
PMAPI BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
PMAPI BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt);

// Positions.
PMAPI BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
PMAPI BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);

// Messages.
PMAPI MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PMAPI BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PMAPI BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
PMAPI BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast, USHORT fs);
PMAPI MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);

// Painting.
PMAPI BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
PMAPI BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
PMAPI BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
PMAPI HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
PMAPI BOOL WinEndPaint(HPS hps);
PMAPI HPS WinGetPS(HWND hwnd);
PMAPI HPS WinGetScreenPS(HWND hwndDesktop);
PMAPI BOOL WinReleasePS(HPS hps);

// Pointer and input.
PMAPI BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
PMAPI HWND WinQueryCapture(HWND hwndDesktop, BOOL fLock);
PMAPI BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
PMAPI BOOL WinSetHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod);
PMAPI BOOL WinReleaseHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod);

}  // extern "C"
