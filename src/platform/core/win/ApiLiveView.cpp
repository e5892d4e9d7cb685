// SPDX-License-Identifier: MIT
// PmWatchScreenArea: a live view's notice of changes on the screen.
#include "core/win/Api.h"
#include "pmext.h"

using pm::WindowSystem;

extern "C" {

PMAPI BOOL PmWatchScreenArea(HAB hab, HWND hwnd, PRECTL prclScreen) {
  return pm::api::Call(
      "PmWatchScreenArea",
      [&](WindowSystem &ws) -> BOOL {
        if (!ws.IsHab(hab) || !ws.Driver().CanWatchScreen()) return FALSE;
        if (prclScreen == nullptr) {
          ws.Live().Stop();
          return TRUE;
        }
        const pm::Window *w = ws.Tree().Find(hwnd);
        if (!w || !w->Parent()) return FALSE;
        ws.Live().Watch(hwnd, *prclScreen);
        return TRUE;
      },
      hab, hwnd, prclScreen);
}

}  // extern "C"
