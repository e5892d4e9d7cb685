// The window manager's part of the Presentation Manager API.
#pragma once

#include "os2def.h"

#define HWND_DESKTOP 1UL
#define HWND_OBJECT 2UL
#define HWND_TOP 3UL
#define HWND_BOTTOM 4UL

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
