// SPDX-License-Identifier: MIT
// The task list (switch list): the entries the desktop lists, one a window.
//
// The platform's SWCNTRL is 80 bytes with 16-bit process and session ids.
// Here PID is 32 bits, as a host process id is, and the session id keeps
// the same width, so the record is 84 bytes: five 32-bit fields, two flag
// bytes, the 61-byte title and the reserved byte.
#pragma once

#include "os2def.h"

#define MAXNAMEL 60

struct SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  UCHAR uchVisibility;
  UCHAR fbJump;
  CHAR szSwtitle[MAXNAMEL + 1];
  BYTE fReserved;
};
typedef SWCNTRL *PSWCNTRL;

static_assert(sizeof(SWCNTRL) == 84, "five 32-bit fields, two flags, the title and a reserved byte");

// uchVisibility
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
// fbJump
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

struct SWENTRY {
  HSWITCH hswitch;
  SWCNTRL swctl;
};
typedef SWENTRY *PSWENTRY;

struct SWBLOCK {
  USHORT cswentry;
  SWENTRY aswentry[1];
};
typedef SWBLOCK *PSWBLOCK;

extern "C" {

// A new entry for the window in the record; 0 for a null record or a
// window that does not exist. The title is read up to MAXNAMEL characters.
PMAPI HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
// 0 when the entry was removed, non-zero when there is no such entry.
PMAPI USHORT WinRemoveSwitchEntry(HSWITCH hsw);
// The number of entries. With a buffer, fills in as many whole entries as
// usDataLength bytes hold after the count, and sets cswentry to that.
PMAPI USHORT WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, USHORT usDataLength);
}
