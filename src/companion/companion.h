// SPDX-License-Identifier: MIT
// Module ZOOMLET, the magnifier's companion library: it admits one instance
// of the program per user and display, and keeps the view live.
#pragma once

#include <os2.h>

extern "C" {
// Non-zero admits this instance and starts repainting `hwndClient` as the
// pointer moves; 0 while another instance holds the library open.
PMAPI USHORT CompanionOpen(HAB hab, HWND hwndClient);
// After it returns, the library never touches the client window again.
PMAPI VOID CompanionClose(VOID);
}
