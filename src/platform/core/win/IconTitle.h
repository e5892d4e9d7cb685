// SPDX-License-Identifier: MIT
// The title beneath a minimized frame's icon: a small top-level window of
// the shell's own, owned by the frame, that passes the pointer through to
// whatever lies under it. It exists only while its frame shows as an icon.
#pragma once

#include <cstdint>

#include "os2def.h"

namespace pm {
class Window;
class WindowSystem;
}  // namespace pm

namespace pm::look {

inline PCSZ IconTitleClass() { return reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0042UL)); }

// Makes, moves or removes the frame's icon title to match the frame; the
// frame calls it whenever its place, size, visibility or state changes,
// and with `going` as it is destroyed.
void FollowFrame(WindowSystem &ws, Window &frame, bool going);
// The frame's icon title, or 0.
HWND IconTitleOf(WindowSystem &ws, const Window &frame);
// The height an icon's title takes beneath the icon, its gap included.
LONG IconTitleRoom(WindowSystem &ws);

}  // namespace pm::look
