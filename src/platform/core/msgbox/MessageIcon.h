// SPDX-License-Identifier: MIT
// The pictures of a message box's icons: a disc in the icon's colour with
// its sign in the middle.
#pragma once

#include "core/gpi/PresentationSpace.h"
#include "core/msgbox/MessageBoxStyle.h"
#include "os2def.h"

namespace pm::msgbox {

// Into the 32 by 32 square whose lower-left pixel is `at`.
void DrawMessageIcon(PresentationSpace &ps, Icon icon, POINTL at);

}  // namespace pm::msgbox
