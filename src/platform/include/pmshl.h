// The shell's part of the Presentation Manager API: the user profile.
#pragma once

#include "os2def.h"

extern "C" {

// Copies at most *pcbBuf bytes of the entry into pBuf and sets *pcbBuf to the
// number copied; FALSE, with nothing copied, when there is no such entry.
PMAPI BOOL WinQueryProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, PVOID pBuf, PUSHORT pcbBuf);

// Replaces the entry with cbBuf bytes of pBuf. A null pBuf deletes the key,
// a null pszKey every key of the application.
PMAPI BOOL WinWriteProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, const VOID *pBuf, USHORT cbBuf);

}
