// SPDX-License-Identifier: MIT
// The magnifier's state: the settings record that persists in the user
// profile, and the one set of application globals.
#pragma once

#include <bit>
#include <cstddef>
#include <type_traits>

#include <os2.h>

#include "magnification.h"

// Stored in the profile byte for byte as held in memory: seven
// little-endian 16-bit words.
struct PositionRecord {
  USHORT fMinimized = 0;   // 1 while the window is minimized
  USHORT fCrosshatch = 1;  // 1 when the grid is drawn; also subtracted from the client size
  SHORT x = 7;             // lower-left corner of the restored frame, screen pixels
  SHORT y = 7;
  SHORT sMagnification = 7;  // client pixels per screen pixel, 3 to 20
  SHORT cxSource = 16;       // columns of screen pixels shown
  SHORT cySource = 16;       // rows of screen pixels shown
};

static_assert(std::endian::native == std::endian::little, "the record is stored as held in memory");
static_assert(std::is_standard_layout_v<PositionRecord> && std::is_trivially_copyable_v<PositionRecord>);
static_assert(sizeof(PositionRecord) == 14);
static_assert(offsetof(PositionRecord, fMinimized) == 0 && offsetof(PositionRecord, fCrosshatch) == 2 &&
              offsetof(PositionRecord, x) == 4 && offsetof(PositionRecord, y) == 6 &&
              offsetof(PositionRecord, sMagnification) == 8 && offsetof(PositionRecord, cxSource) == 10 &&
              offsetof(PositionRecord, cySource) == 12);

struct AppState {
  PositionRecord pos;
  USHORT fsTracking = 0;  // edge bits of a move or resize not yet recorded
  SHORT cxBorders = 0;    // twice the sizing-border width
  SHORT cyBorders = 0;
  SHORT cxClient = 0;
  SHORT cyClient = 0;
  SHORT cxNominal = 0;  // the enlarged block's size when it was last set; new factors derive from it
  SHORT cyNominal = 0;
  // The client window's size as last told (0: not yet). It differs from the
  // client size only where the desktop imposes one, which is never stored.
  SHORT cxWindow = 0;
  SHORT cyWindow = 0;
  HAB hab = NULLHANDLE;
  HWND hwndFrame = NULLHANDLE;
  HWND hwndClient = NULLHANDLE;
  HWND hwndTitleBar = NULLHANDLE;
  HWND hwndSysMenu = NULLHANDLE;
  PFNWP pfnOldFrameProc = nullptr;
};

extern AppState app;

#define SZ_APPNAME "Zoomlet"
#define SZ_POSITIONKEY "Position"

// The largest enlarged block a stored record may ask for, in client pixels:
// twice an 8K screen, and far enough below 32767 that no derived size
// (rounding up to a factor, adding the borders) can overflow 16 bits.
#define NOMINAL_MAX 16384

// Reads the record from the profile over the defaults in `app.pos`, then
// repairs what a damaged or foreign entry would break.
VOID LoadSettings();
// Writes all 14 bytes of `app.pos` to the profile.
VOID SaveSettings();

// Brings each field outside the values the program can use back to its
// default and keeps the rest, so a good position survives a bad factor.
// Gives TRUE when anything was changed.
BOOL RepairPositionRecord(PositionRecord *ppos);
