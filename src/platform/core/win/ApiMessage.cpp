// SPDX-License-Identifier: MIT
// Sending, posting, getting and dispatching messages.
#include "core/win/Api.h"

using pm::MessageFilter;
using pm::WindowSystem;

namespace {

// Find also accepts the desktop, which Real would refuse; a handle that is neither NULLHANDLE nor
// in the tree makes the get or peek fail.
bool FilterWindowOk(WindowSystem &ws, HWND hwnd) { return hwnd == NULLHANDLE || ws.Tree().Find(hwnd); }

}  // namespace

extern "C" {

PMAPI MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return pm::api::Call(
      "WinSendMsg", [&](WindowSystem &ws) { return ws.Send(hwnd, msg, mp1, mp2); }, hwnd, msg, mp1, mp2);
}

PMAPI BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return pm::api::Call(
      "WinPostMsg", [&](WindowSystem &ws) -> BOOL { return ws.Post(hwnd, msg, mp1, mp2) ? TRUE : FALSE; }, hwnd, msg,
      mp1, mp2);
}

PMAPI BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast) {
  return pm::api::Call(
      "WinGetMsg",
      [&](WindowSystem &ws) -> BOOL {
        // This failure returns FALSE just as a quit does, so a loop that runs while WinGetMsg is
        // true ends here too. The caller's QMSG is left untouched.
        if (!ws.IsHab(hab) || !pqmsg || !FilterWindowOk(ws, hwndFilter)) return FALSE;
        // The first true removes the message and the second asks to wait, as the peek below shows
        // by passing false there. If no message comes even so, a WM_QUIT is made up so that the
        // caller still finds one in its QMSG.
        if (!ws.NextMessage(*pqmsg, MessageFilter{hwndFilter, msgFilterFirst, msgFilterLast}, true, true)) {
          *pqmsg = QMSG{NULLHANDLE, WM_QUIT, nullptr, nullptr, 0, {0, 0}};
        }
        // The quit keeps its place before the paints; they are owed all the same.
        if (pqmsg->msg == WM_QUIT) ws.PaintOutstanding();
        return pqmsg->msg != WM_QUIT ? TRUE : FALSE;
      },
      hab, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast);
}

PMAPI BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast, USHORT fs) {
  return pm::api::Call(
      "WinPeekMsg",
      [&](WindowSystem &ws) -> BOOL {
        if (!ws.IsHab(hab) || !pqmsg || !FilterWindowOk(ws, hwndFilter)) return FALSE;
        // Exactly one of the two values is accepted; any other fs fails before a message is looked
        // for.
        if (fs != PM_REMOVE && fs != PM_NOREMOVE) return FALSE;
        const MessageFilter filter{hwndFilter, msgFilterFirst, msgFilterLast};
        // WM_QUIT gets no special treatment here: a peek that finds it returns TRUE, so the caller
        // must look at msg itself.
        return ws.NextMessage(*pqmsg, filter, fs == PM_REMOVE, false) ? TRUE : FALSE;
      },
      hab, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fs);
}

PMAPI MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  return pm::api::Call(
      "WinDispatchMsg",
      [&](WindowSystem &ws) -> MRESULT {
        if (!ws.IsHab(hab) || !pqmsg) return nullptr;
        return ws.Dispatch(*pqmsg);
      },
      hab, pqmsg);
}

}  // extern "C"
