// SPDX-License-Identifier: MIT
// The shell's part of the Presentation Manager API: the user profile.
//
// The profile holds, per application, named entries of up to 65535 bytes.
// Names are non-empty C strings. The file lives at $PM_PROFILE, else
// $XDG_CONFIG_HOME/pm/os2.ini, else ~/.config/pm/os2.ini; the pmini tool
// lists, shows, sets and deletes its entries.
#pragma once

#include "os2def.h"

extern "C" {

// Copies at most *pcbBuf bytes of the entry into pBuf and sets *pcbBuf to the
// number copied. FALSE, with nothing copied and *pcbBuf set to 0, when there
// is no such entry, the profile cannot be read, or a pointer is null.
PMAPI BOOL WinQueryProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, PVOID pBuf, PUSHORT pcbBuf);

// Replaces the entry with cbBuf bytes of pBuf (cbBuf may be 0). A null pBuf
// deletes the key, a null pszKey every key of the application; deleting what
// is not there succeeds. FALSE for a null or empty application name, an empty
// key name, or a profile that cannot be written.
PMAPI BOOL WinWriteProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, const VOID *pBuf, USHORT cbBuf);
}
