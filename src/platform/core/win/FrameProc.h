// SPDX-License-Identifier: MIT
// The procedures of the predefined classes: the frame (WC_FRAME) and its
// title bar (WC_TITLEBAR), and the frame's window words. The menu control
// (WC_MENU) is in core/menu.
#pragma once

#include "os2def.h"
#include "pmwin.h"

namespace pm {

class Window;
class WindowSystem;

MRESULT FrameWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT TitleBarProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// A frame's words: its creation flags at 0 and its resources' module at 4,
// the platform's QWS_* words from QWS_FLAGS to QWS_YMINIMIZE, then the id
// of its resources.
inline constexpr LONG kFrameFlagsWord = 0;
inline constexpr LONG kFrameModuleWord = 4;
inline constexpr LONG kFrameResourceIdWord = 24;
inline constexpr USHORT kFrameWordBytes = 26;

SHORT FrameWord(const Window &frame, LONG index);
void SetFrameWord(Window &frame, LONG index, SHORT value);
ULONG FrameCreateFlags(const Window &frame);

// An icon the desktop has just given a size of its own (i3's floating
// minimum) keeps its upper-left, which may put its bottom or its title out
// of the work area: it is asked to the nearest place where both fit, as
// the icons' row would have placed an icon that large.
void FitHeldIcon(WindowSystem &ws, HWND hwnd);

}  // namespace pm
