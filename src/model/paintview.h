// SPDX-License-Identifier: MIT
// Drawing the magnified view into the client window.
#pragma once

#include "settings.h"

// Brackets the paint itself; call once for every WM_PAINT of the client.
VOID PaintView(HWND hwnd);
