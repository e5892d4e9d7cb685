// SPDX-License-Identifier: MIT
// Where a frame's controls go: the sizing border around everything, the
// title bar across the top of the interior with the system-menu button at
// its left, the client in the rest. Only controls that are children of the
// frame count, so a frame whose controls went to HWND_OBJECT is the border
// around its client.
#pragma once

#include "core/win/Window.h"
#include "os2def.h"

namespace pm {

class WindowSystem;

class FrameLayout {
 public:
  explicit FrameLayout(WindowSystem &ws) : m_ws(ws) {}

  LONG Border(const Window &frame) const;
  // Places every control; nothing while the frame is minimized.
  void Format(Window &frame);
  // The TF_* edges of the sizing border at a point in frame coordinates; 0
  // inside the border.
  USHORT EdgesAt(const Window &frame, POINTL pt) const;

 private:
  void Place(Window *control, const RECTL &rect);

  WindowSystem &m_ws;
};

}  // namespace pm
