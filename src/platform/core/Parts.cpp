// SPDX-License-Identifier: MIT
#include "core/menu/MenuProc.h"
#include "core/menu/SystemMenu.h"
#include "core/win/Parts.h"
#include "core/win/WindowSystem.h"
#include "pmwin.h"

namespace pm {

// Plugs the menu code into a window system: registers the WC_MENU class and installs the system
// menu's update and open functions.
void AttachParts(WindowSystem &ws) {
  ws.Classes().Register(WC_MENU, menu::MenuWindowProc, CS_SIZEREDRAW | CS_SAVEBITS, 0, TopLevelKind::Menu);
  ws.SystemMenu() = {menu::UpdateSystemMenu, menu::OpenSystemMenu};
}

}  // namespace pm
