// SPDX-License-Identifier: MIT
// One instance per user and display, decided by an advisory lock.
#pragma once

#include <os2.h>

// Takes the lock for `pszDisplay` ("headless" for every headless desktop,
// else the X display's name); FALSE while another process holds it. The
// kernel drops the lock when the process ends, however it ends.
BOOL AcquireInstanceLock(PCSZ pszDisplay);
VOID ReleaseInstanceLock(VOID);
