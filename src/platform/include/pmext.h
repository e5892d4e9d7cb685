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

}
