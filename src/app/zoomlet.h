// SPDX-License-Identifier: MIT
// What the program's files share: the command ids of its system-menu items,
// its two window procedures and the frame-control operations.
#pragma once

#include <os2.h>

#include "sizing.h"
#include "settings.h"
#include "paintview.h"
#include "viewplan.h"

#define ID_RESOURCE 1

#define IDM_MAGNIFICATION 0
#define IDM_CROSSHATCH 1
#define IDM_ABOUT 2
#define IDM_SEPARATOR1 256
#define IDM_SEPARATOR2 257

// Exit statuses, as shells and service managers read them.
#define EXIT_NORMAL 0     // the window system ended cleanly
#define EXIT_REFUSED 1    // another instance runs
#define EXIT_NODISPLAY 2  // no display to run on (the platform said why), or it failed to end
// 3: out of memory, which the window system ends itself

extern "C" {
MRESULT ZOOMCLIENTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT ZOOMFRAMEPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
}

// Adds the separators, the Magnification submenu, Crosshatch and About.
VOID ExtendSystemMenu(VOID);
VOID DetachFrameControls(VOID);
VOID AttachFrameControls(VOID);
