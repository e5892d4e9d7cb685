// SPDX-License-Identifier: MIT
// Message boxes: WinMessageBox and its styles and answers.
#pragma once

#include "os2def.h"

// Buttons (the low four bits).
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008

// Icons (bits 4 to 7).
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040

// Which button is the default (Enter chooses it).
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200

#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

// Answers.
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

extern "C" {

// Shows a modal box over the owner (centred on the screen when the owner is
// hidden or absent) and returns the MBID_* of the button chosen, or
// MBID_ERROR for a bad parent, owner or style or a null text. A null
// caption reads "Error". Other windows keep their messages meanwhile; the
// owner and its frame take no pointer input.
PMAPI USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                           USHORT flStyle);
}
