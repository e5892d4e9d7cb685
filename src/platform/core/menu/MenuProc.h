// SPDX-License-Identifier: MIT
// The menu control's procedure (WC_MENU). One procedure serves every menu
// window: a bar (a child of a frame, the system-menu control among them)
// and a pull-down, which is painted only while it is open as a pop-up.
#pragma once

#include "os2def.h"

namespace pm::menu {

MRESULT MenuWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm::menu
