// SPDX-License-Identifier: MIT
// The parts built on the window core (menus, message boxes, the switch
// list) include it; it includes none of them. The runtime's top
// (core/Parts.cpp), the one place that knows them all, attaches them to each
// window system as it starts: their predefined classes, and what the frame
// asks of its system menu.
#pragma once

#include "os2def.h"

namespace pm {

class Window;
class WindowSystem;

struct SystemMenuHooks {
  // Enables the pull-down's items as the frame's state allows.
  void (*update)(WindowSystem &ws, const Window &frame, HWND pullDown) = nullptr;
  // Opens the frame's system menu in menu mode, as a click on its icon does.
  void (*open)(WindowSystem &ws, const Window &frame) = nullptr;
};

void AttachParts(WindowSystem &ws);

}  // namespace pm
