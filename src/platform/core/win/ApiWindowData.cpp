// SPDX-License-Identifier: MIT
// Window words, system values, rectangles and positions.
#include <unistd.h>

#include "core/win/Api.h"

using pm::Window;
using pm::WindowSystem;
using pm::api::Real;

namespace {

bool IsDesktop(HWND hwnd) { return hwnd == HWND_DESKTOP; }

}  // namespace

extern "C" {

PMAPI USHORT WinQueryWindowUShort(HWND hwnd, SHORT index) {
  return pm::api::Call(
      "WinQueryWindowUShort",
      [&](WindowSystem &ws) -> USHORT {
        // A handle that Real does not resolve gives 0, which the caller cannot tell from a word
        // that holds zero.
        const Window *w = Real(ws, hwnd);
        if (!w) return 0;
        // The id lives in the Window object, not among its window words, so this index is answered
        // before ReadWords sees it.
        if (index == QWS_ID) return w->Id();
        USHORT v = 0;
        // The size passed makes this a two-byte read. A failed read returns 0 rather than whatever
        // v may hold.
        return w->ReadWords(index, &v, sizeof v) ? v : 0;
      },
      hwnd, index);
}

PMAPI BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us) {
  return pm::api::Call(
      "WinSetWindowUShort",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        if (!w) return FALSE;
        // Mirrors the query: the id goes through SetId, and other indexes write two bytes of
        // window words, with FALSE when WriteWords refuses them.
        if (index == QWS_ID) {
          w->SetId(us);
          return TRUE;
        }
        return w->WriteWords(index, &us, sizeof us) ? TRUE : FALSE;
      },
      hwnd, index, us);
}

PMAPI ULONG WinQueryWindowULong(HWND hwnd, SHORT index) {
  return pm::api::Call(
      "WinQueryWindowULong",
      [&](WindowSystem &ws) -> ULONG {
        const Window *w = Real(ws, hwnd);
        if (!w) return 0;
        if (index == QWL_STYLE) return w->Style();
        // The window only has to exist here: the answer is the window system's own queue whichever
        // window is asked, and 0 while there is no queue.
        if (index == QWL_HMQ) return ws.Queue() ? ws.Queue()->Handle() : 0;
        ULONG v = 0;
        return w->ReadWords(index, &v, sizeof v) ? v : 0;
      },
      hwnd, index);
}

PMAPI BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
  return pm::api::Call(
      "WinSetWindowULong",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        if (!w) return FALSE;
        if (index == QWL_STYLE) {
          // Visibility and the min/max state change only through WinSetWindowPos.
          constexpr ULONG kKept = WS_VISIBLE | WS_MINIMIZED | WS_MAXIMIZED;
          // The kept bits come from the current style and the rest from ul. Clearing WS_VISIBLE in
          // ul leaves a visible window visible, and setting WS_MINIMIZED on a normal one has no
          // effect, while other bits are replaced outright, so a caller must pass back those it
          // wants to keep.
          w->SetStyle((w->Style() & kKept) | (ul & ~kKept));
          return TRUE;
        }
        return w->WriteWords(index, &ul, sizeof ul) ? TRUE : FALSE;
      },
      hwnd, index, ul);
}

// Values are answered for HWND_DESKTOP alone; another handle gets 0 without a lookup, the same
// result as a value that is zero.
PMAPI LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue) {
  return pm::api::Call(
      "WinQuerySysValue",
      [&](WindowSystem &ws) -> LONG { return IsDesktop(hwndDesktop) ? ws.SysValues().Query(iSysValue) : 0; },
      hwndDesktop, iSysValue);
}

PMAPI BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  return pm::api::Call(
      "WinQueryWindowProcess",
      [&](WindowSystem &ws) -> BOOL {
        if (!ws.Tree().Find(hwnd)) return FALSE;
        // Every window belongs to this process and its one thread.
        if (ppid) *ppid = static_cast<PID>(getpid());
        // Either pointer may be null when the caller wants only the other id; the call still
        // returns TRUE.
        if (ptid) *ptid = 1;
        return TRUE;
      },
      hwnd, ppid, ptid);
}

PMAPI BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  return pm::api::Call(
      "WinQueryWindowRect",
      [&](WindowSystem &ws) -> BOOL {
        const Window *w = ws.Tree().Find(hwnd);
        // A null destination is refused before anything is written, so on FALSE the caller's
        // rectangle is unchanged.
        if (!w || !prclDest) return FALSE;
        *prclDest = w->Bounds();
        return TRUE;
      },
      hwnd, prclDest);
}

PMAPI BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
  return pm::api::Call(
      "WinMapWindowPoints",
      [&](WindowSystem &ws) -> BOOL {
        const Window *from = ws.Tree().Find(hwndFrom);
        const Window *to = ws.Tree().Find(hwndTo);
        // Checked before the first point is touched, so a refused call leaves the whole array as
        // it was. A count of 0 is valid and returns TRUE.
        if (!from || !to || !prgptl || cwpt < 0) return FALSE;
        // Both origins are in screen coordinates, so their difference is one offset shared by the
        // points. With a at (100,50) and b at (30,20), the point (5,5) becomes (75,35).
        const POINTL a = ws.Tree().ScreenOrigin(*from), b = ws.Tree().ScreenOrigin(*to);
        for (SHORT i = 0; i < cwpt; ++i) {
          prgptl[i].x += a.x - b.x;
          prgptl[i].y += a.y - b.y;
        }
        return TRUE;
      },
      hwndFrom, hwndTo, pm::TracePoints{prgptl, cwpt}, cwpt);
}

PMAPI BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
  return pm::api::Call(
      "WinSetWindowPos",
      [&](WindowSystem &ws) -> BOOL {
        // The handles go to the placer unresolved; its answer decides the result, so there is no
        // separate window check here.
        return ws.Placer().SetPos(hwnd, hwndInsertBehind, x, y, cx, cy, fs) ? TRUE : FALSE;
      },
      hwnd, hwndInsertBehind, x, y, cx, cy, fs);
}

PMAPI BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  return pm::api::Call(
      "WinQueryWindowPos",
      [&](WindowSystem &ws) -> BOOL {
        // The desktop answers too: the screen.
        const Window *w = ws.Tree().Find(hwnd);
        // The lookup and the pointer are both checked first, because QueryPos takes references and
        // fills the caller's SWP directly.
        if (!w || !pswp) return FALSE;
        ws.Placer().QueryPos(*w, *pswp);
        return TRUE;
      },
      hwnd, pswp);
}

}  // extern "C"
