// SPDX-License-Identifier: MIT
#include "core/win/DefaultWindowProc.h"

#include "core/win/WindowSystem.h"

namespace pm {

MRESULT DefaultWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  if (!ws) return 0;
  Window *w = ws->Tree().Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      // Closing a main window ends the program's loop.
      ws->Post(0, WM_QUIT, 0, 0);
      return 0;
    case WM_PAINT: {
      // Unpainted, the region would bring WM_PAINT back forever.
      const HPS hps = ws->Painting().BeginPaint(*w, 0, nullptr);
      ws->Painting().EndPaint(hps);
      return 0;
    }
    case WM_CHAR:
      // Keys a window does not use go up to its owner (a client's frame).
      if (w->Owner() && w->Owner() != hwnd) return ws->Send(w->Owner(), msg, mp1, mp2);
      return 0;
    default:
      return 0;
  }
}

}  // namespace pm
