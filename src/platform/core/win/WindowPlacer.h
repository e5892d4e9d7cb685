// SPDX-License-Identifier: MIT
// WinSetWindowPos: size, place, stacking, visibility and the minimized,
// maximized and restored states of a window, with the messages around the
// change in the platform's order:
//
//   WM_ADJUSTWINDOWPOS (mp1 the SWP; the receiver may change any field, and
//                       the change is made from what it leaves; not sent
//                       with SWP_NOADJUST)
//   ... the change ...
//   WM_SIZE            (mp1 old cx, cy; mp2 new cx, cy) when the size or
//                       the min/max state changed
//   WM_MOVE            when the place changed and the class asks for it
//                       (CS_MOVENOTIFY)
//   WM_SHOW            (mp1 TRUE or FALSE) when the visibility changed
//
// What becomes visible or changes size is invalidated; a class with
// CS_SIZEREDRAW is invalidated whole on a size change, others only where
// they grew.
#pragma once

#include "core/win/Window.h"
#include "os2def.h"
#include "pmwin.h"

namespace pm {

class WindowSystem;

class WindowPlacer {
 public:
  explicit WindowPlacer(WindowSystem &ws) : m_ws(ws) {}

  bool SetPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, USHORT fs);
  void QueryPos(const Window &w, SWP &out) const;

 private:
  bool ValidInsertBehind(const Window &w, HWND behind) const;
  void Restack(Window &w, HWND behind);
  void Repaint(Window &w, const RECTL &oldRect, bool wasShowing, bool stateChanged);
  void PaintNewBand(Window &top, const RECTL &oldBand);

  WindowSystem &m_ws;
};

}  // namespace pm
