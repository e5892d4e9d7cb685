// SPDX-License-Identifier: MIT
// The system menu: the frame's FID_SYSMENU control is a menu with one
// item, drawn as the system-menu button, whose submenu is the system
// pull-down with the platform's commands.
#pragma once

#include "os2def.h"

namespace pm {
class Window;
class WindowSystem;
}  // namespace pm

namespace pm::menu {

// The pull-down's separator: an id that is none of the commands.
inline constexpr USHORT kSystemSeparatorId = 0x80FF;

// A menu made as a frame's FID_SYSMENU control.
bool IsSystemMenuControl(const Window &menu);
// Gives the control its item and the pull-down its items.
void BuildSystemMenu(WindowSystem &ws, HWND control);
// Enables the pull-down's items as the frame's state allows: Restore only
// when minimized or maximized, Minimize and Maximize when not already so,
// Move unless maximized, Size only when restored. Items a program deleted
// stay deleted.
void UpdateSystemMenu(WindowSystem &ws, const Window &frame, HWND pullDown);
// Opens the frame's system menu in menu mode, as a click on its icon does.
void OpenSystemMenu(WindowSystem &ws, const Window &frame);

}  // namespace pm::menu
