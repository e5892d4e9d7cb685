// SPDX-License-Identifier: MIT
// The title bar: it paints the frame's title and turns presses into
// commands for the frame that owns it. The system-menu button is the menu
// control (core/menu).
#include "core/win/Chrome.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/FrameProc.h"
#include "core/win/WindowSystem.h"

namespace pm {

namespace {

template <typename Draw>
void PaintWith(WindowSystem &ws, Window &w, Draw draw) {
  const HPS hps = ws.Painting().BeginPaint(w, nullptr);
  if (PsRecord *rec = ws.Painting().Resolve(hps)) draw(rec->ps, w.Cx(), w.Cy());
  ws.Painting().EndPaint(hps);
}

}  // namespace

MRESULT TitleBarProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  Window *w = ws ? ws->Tree().Find(hwnd) : nullptr;
  if (!w) return 0;
  switch (msg) {
    case WM_PAINT:
      PaintWith(*ws, *w, [w](PresentationSpace &ps, LONG cx, LONG cy) { chrome::DrawTitleBar(ps, cx, cy, w->Text()); });
      return 0;
    case WM_BUTTON1DOWN:
      // Dragging the title bar moves its frame.
      return ws->Send(w->Owner(), WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
    case WM_BUTTON1DBLCLK: {
      const Window *frame = ws->Tree().Find(w->Owner());
      if (!frame) return 0;
      const USHORT command = frame->HasStyle(WS_MINIMIZED | WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE;
      ws->Send(w->Owner(), WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMSHORT(TRUE);
    }
    default:
      return DefaultWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
