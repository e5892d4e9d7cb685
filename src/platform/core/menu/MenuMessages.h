// SPDX-License-Identifier: MIT
// The MM_* messages of a menu window: inserting, deleting and querying
// items and their attributes and texts. Item records and texts come from
// the program and are copied; a text is read no further than
// kMaxItemText characters, and one without its zero by then is refused.
#pragma once

#include <cstddef>

#include "os2def.h"

namespace pm {
class WindowSystem;
}

namespace pm::menu {

inline constexpr std::size_t kMaxItemText = 255;

// True when `msg` is one of them; `result` is then its answer.
bool HandleMenuMessage(WindowSystem &ws, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT &result);

}  // namespace pm::menu
