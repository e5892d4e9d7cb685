// SPDX-License-Identifier: MIT
// What this window system offers beyond the platform's own calls. A program
// written for the platform needs none of it; libraries that keep per-display
// state do.
#pragma once

#include "os2def.h"

extern "C" {

// Copies the display's name ("headless", or the X display such as ":0")
// into pchBuf with its terminating zero, cut to cchBuf - 1 characters;
// gives the characters copied, 0 on failure.
PMAPI ULONG PmQueryDisplayName(HAB hab, ULONG cchBuf, PCHAR pchBuf);

// Asks for hwnd to be invalidated whenever the screen's pixels in
// *prclScreen (screen coordinates) change, at most once a display refresh;
// changes to this process's own windows do not count. A later call moves
// the watch; NULL stops it. One watch a process. FALSE for a window that
// is not there, and on a display that cannot tell of changes (the headless
// desktop), where there is nothing to stop either.
PMAPI BOOL PmWatchScreenArea(HAB hab, HWND hwnd, PRECTL prclScreen);
}
