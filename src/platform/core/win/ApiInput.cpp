// SPDX-License-Identifier: MIT
// The pointer, its capture, and hooks.
#include "core/win/Api.h"

using pm::WindowSystem;

namespace {

// Before any queue exists ws.Queue() is null, so only NULLHANDLE passes; that null test has to
// come before Handle() is asked.
bool QueueOk(WindowSystem &ws, HMQ hmq) {
  // One queue: naming it, or none (the whole system), is the same.
  return hmq == NULLHANDLE || (ws.Queue() && ws.Queue()->Handle() == hmq);
}

// The cast checks no signature, so the caller's procedure must really have the InputHook form.
// Setting and releasing both convert here, so the same pfn reaches Add and Remove as the same
// pointer.
pm::InputHook AsInputHook(PFN pfn) { return reinterpret_cast<pm::InputHook>(pfn); }

}  // namespace

extern "C" {

PMAPI BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  return pm::api::Call(
      "WinSetCapture",
      [&](WindowSystem &ws) -> BOOL {
        if (hwndDesktop != HWND_DESKTOP) return FALSE;
        if (hwnd != NULLHANDLE) {
          // A handle must name a window with a parent, which rules out the desktop and the object
          // window. NULLHANDLE skips this test and goes to SetCapture as it is.
          const pm::Window *w = ws.Tree().Find(hwnd);
          if (!w || !w->Parent()) return FALSE;
        }
        ws.Input().SetCapture(hwnd);
        return TRUE;
      },
      hwndDesktop, hwnd);
}

PMAPI HWND WinQueryCapture(HWND hwndDesktop, BOOL fLock) {
  return pm::api::Call(
      "WinQueryCapture",
      [&](WindowSystem &ws) -> HWND {
        if (hwndDesktop != HWND_DESKTOP) return NULLHANDLE;
        const HWND capture = ws.Input().Capture();
        // The stored handle is looked up again, so a capture window that is no longer in the tree
        // is reported as none.
        return ws.Tree().Find(capture) ? capture : NULLHANDLE;
      },
      hwndDesktop, fLock);
}

PMAPI BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  return pm::api::Call(
      "WinQueryPointerPos",
      [&](WindowSystem &ws) -> BOOL {
        if (hwndDesktop != HWND_DESKTOP || !pptl) return FALSE;
        *pptl = ws.Driver().PointerPos();
        return TRUE;
      },
      hwndDesktop, pptl);
}

PMAPI BOOL WinSetHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod) {
  return pm::api::Call(
      "WinSetHook",
      [&](WindowSystem &ws) -> BOOL {
        // FIXME: Only the input hook exists so far.
        if (!ws.IsHab(hab) || !QueueOk(ws, hmq) || iHook != HK_INPUT || !pfnHook) return FALSE;
        return ws.Hooks().Add(AsInputHook(pfnHook)) ? TRUE : FALSE;
      },
      hab, hmq, iHook, pfnHook, hmod);
}

PMAPI BOOL WinReleaseHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod) {
  return pm::api::Call(
      "WinReleaseHook",
      [&](WindowSystem &ws) -> BOOL {
        // The tests match those of WinSetHook. Neither call hands hmq on, so a hook set with
        // NULLHANDLE can be released by naming the queue.
        if (!ws.IsHab(hab) || !QueueOk(ws, hmq) || iHook != HK_INPUT || !pfnHook) return FALSE;
        return ws.Hooks().Remove(AsInputHook(pfnHook)) ? TRUE : FALSE;
      },
      hab, hmq, iHook, pfnHook, hmod);
}

}  // extern "C"
