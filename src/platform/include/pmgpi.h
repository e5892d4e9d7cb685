// SPDX-License-Identifier: MIT
// The graphics part of the Presentation Manager API: colours, the stretched
// copy and lines, as a program uses them.
#pragma once

#include "os2def.h"

// Colour indices of the default colour table.
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

// Raster operation: the source replaces the target.
#define ROP_SRCCOPY 0x00CC

// What a shrinking copy does with the rows and columns it drops.
#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2

#define GPI_OK 1
#define GPI_ERROR 0

extern "C" {

// aptl: target lower-left, target upper-right, source lower-left, source
// upper-right (each upper-right point the first pixel beyond).
PMAPI LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG cPoints, PPOINTL aptl, LONG lRop, ULONG flOptions);
PMAPI BOOL GpiSetColor(HPS hps, LONG lColor);
PMAPI BOOL GpiMove(HPS hps, PPOINTL pptl);
PMAPI LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);

}  // extern "C"
