// SPDX-License-Identifier: MIT
// WinDefWindowProc: what a window does with a message its own procedure
// leaves alone.
#pragma once

#include "os2def.h"

namespace pm {

MRESULT DefaultWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
