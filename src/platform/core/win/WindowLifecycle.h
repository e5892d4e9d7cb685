// SPDX-License-Identifier: MIT
// Making and destroying windows, with their messages.
//
// Create: the window is linked under its parent (behind the sibling asked
// for), then WM_CREATE (mp1 the control data, mp2 a CREATESTRUCT); a
// procedure that answers TRUE refuses, and the window is destroyed again.
// A window made with a size gets WM_SIZE next. Destroy: the window is
// hidden, gets WM_DESTROY while its children still exist, then each child
// is destroyed the same way, and only then does the window itself go;
// handles are invalid from that moment on.
#pragma once

#include "os2def.h"
#include "pmwin.h"

namespace pm {

class Window;
class WindowSystem;

struct Placement {
  LONG x, y, cx, cy;
};

class WindowLifecycle {
 public:
  explicit WindowLifecycle(WindowSystem &ws) : m_ws(ws) {}

  // 0 for a bad parent, owner, class or insert-behind window.
  HWND Create(HWND parent, PCSZ className, PCSZ text, ULONG style, Placement at, HWND owner, HWND behind, USHORT id,
              PVOID ctlData);
  void Destroy(Window &w);

 private:
  WindowSystem &m_ws;
};

}  // namespace pm
