// SPDX-License-Identifier: MIT
#include "core/win/WindowPlacer.h"

#include <optional>

#include "core/win/WindowSystem.h"
#include "gfx/Rect.h"

namespace pm {

namespace {

// Changes a window's position, size, stacking, visibility and minimized or maximized state in one
// operation. SetPos lets the window adjust the request, records the old state, applies the new one
// to the Window and, for a top-level, to its surface. It then has Repaint and PaintNewBand compare
// old and new to invalidate what changed, and sends the notifications last. That order matters:
// the comparisons need values taken before the change, and handlers must find the new state in
// place. QueryPos reads the same information back.
constexpr ULONG kStateStyles = WS_MINIMIZED | WS_MAXIMIZED;

// Both state bits are cleared before one is set, so a result never has the two together. If
// several flags are given, minimize wins over maximize and maximize over restore.
ULONG StateAfter(ULONG style, USHORT fs) {
  if (fs & SWP_MINIMIZE) return (style & ~kStateStyles) | WS_MINIMIZED;
  if (fs & SWP_MAXIMIZE) return (style & ~kStateStyles) | WS_MAXIMIZED;
  if (fs & SWP_RESTORE) return style & ~kStateStyles;
  return style;
}

}  // namespace

// A window cannot go behind itself or behind a window with another parent.
bool WindowPlacer::ValidInsertBehind(const Window &w, HWND behind) const {
  if (behind == HWND_TOP || behind == HWND_BOTTOM) return true;
  const Window *sibling = m_ws.Tree().Find(behind);
  return sibling && sibling != &w && sibling->Parent() == w.Parent();
}

void WindowPlacer::Restack(Window &w, HWND behind) {
  if (behind == HWND_TOP) {
    w.PlaceBehind(nullptr);
  } else if (behind == HWND_BOTTOM) {
    w.PlaceAtBottom();
  } else {
    // The handle must have passed ValidInsertBehind: an unknown one would give null, which
    // PlaceBehind takes to mean the top.
    w.PlaceBehind(m_ws.Tree().Find(behind));
  }
}

bool WindowPlacer::SetPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, USHORT fs) {
  WindowTree &tree = m_ws.Tree();
  Window *w = tree.Find(hwnd);
  if (!w || !w->Parent()) return false;  // the desktop and object windows stay put
  if ((fs & SWP_ZORDER) && !ValidInsertBehind(*w, behind)) return false;

  SWP swp{fs,  static_cast<SHORT>(cy), static_cast<SHORT>(cx), static_cast<SHORT>(y), static_cast<SHORT>(x), behind,
          hwnd};
  if (!(fs & SWP_NOADJUST)) {
    // The procedure gets the address of swp and may change its values, flags and insert-behind
    // handle in place. What it leaves there is what gets applied.
    m_ws.Send(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), 0);
    w = tree.Find(hwnd);
    if (!w) return false;
    if ((swp.fs & SWP_ZORDER) && !ValidInsertBehind(*w, swp.hwndInsertBehind)) {
      // A bad handle from the caller fails the whole call, but one put in by the procedure only
      // drops the restacking; the move and size still happen.
      swp.fs = static_cast<USHORT>(swp.fs & ~SWP_ZORDER);
    }
  }
  fs = swp.fs;

  const RECTL oldRect = w->RectInParent();
  const bool wasShowing = tree.IsShowing(*w);
  const bool wasVisible = w->HasStyle(WS_VISIBLE);
  const ULONG oldState = w->Style() & kStateStyles;

  ULONG style = w->Style();
  // Only frame classes take on a minimized or maximized state. The flags change the style alone;
  // the rectangle still comes from SWP_MOVE and SWP_SIZE.
  if (w->Class().style & CS_FRAME) style = StateAfter(style, fs);
  if (fs & SWP_SHOW) style |= WS_VISIBLE;
  // Applied after SWP_SHOW, so hiding wins when both flags are set.
  if (fs & SWP_HIDE) style &= ~WS_VISIBLE;
  w->SetStyle(style);
  const bool stateChanged = (style & kStateStyles) != oldState;

  LONG nx = w->X(), ny = w->Y(), ncx = w->Cx(), ncy = w->Cy();
  if (fs & SWP_SIZE) {
    // Clamped as SetRect does, so the size compared and sent below is the one the window really
    // has.
    ncx = std::max<LONG>(swp.cx, 0);
    ncy = std::max<LONG>(swp.cy, 0);
  }
  if (fs & SWP_MOVE) {
    nx = swp.x;
    ny = swp.y;
  }
  w->SetRect(nx, ny, ncx, ncy);
  if (fs & SWP_ZORDER) Restack(*w, swp.hwndInsertBehind);

  std::optional<RECTL> oldBand;
  if (tree.IsTopLevel(*w)) {
    // The band has to be read before SyncTopLevel brings the surface up to date.
    if (w->Surface()) oldBand = w->Surface()->Band();
    tree.SyncTopLevel(*w);
    if (fs & SWP_ZORDER) tree.SyncStacking(*w);
  }
  Repaint(*w, oldRect, wasShowing, stateChanged);
  if (oldBand) PaintNewBand(*w, *oldBand);

  const bool sized = RectWidth(oldRect) != ncx || RectHeight(oldRect) != ncy;
  const bool moved = oldRect.xLeft != nx || oldRect.yBottom != ny;
  const bool visibilityChanged = wasVisible != w->HasStyle(WS_VISIBLE);
  // A change of state sends WM_SIZE even at an equal size. Growing from 100 by 50 to 120 by 50
  // sends (100,50) in mp1 and (120,50) in mp2.
  if (sized || stateChanged) {
    m_ws.Send(hwnd, WM_SIZE,
              MPFROM2SHORT(static_cast<USHORT>(RectWidth(oldRect)), static_cast<USHORT>(RectHeight(oldRect))),
              MPFROM2SHORT(static_cast<USHORT>(ncx), static_cast<USHORT>(ncy)));
  }
  if (moved) {
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    if (Window *still = tree.Find(hwnd); still && (still->Class().style & CS_MOVENOTIFY)) {
      m_ws.Send(hwnd, WM_MOVE, 0, 0);
    }
  }
  // A frame that shows takes the keyboard, as a window a user just opened does.
  if (visibilityChanged && !wasVisible && tree.IsTopLevel(*w) && (w->Class().style & CS_FRAME))
    m_ws.Input().SetFocus(hwnd);
  if (visibilityChanged) m_ws.Send(hwnd, WM_SHOW, MPFROMSHORT(wasVisible ? FALSE : TRUE), 0);
  return true;
}

void WindowPlacer::Repaint(Window &w, const RECTL &oldRect, bool wasShowing, bool stateChanged) {
  Painter &painter = m_ws.Painting();
  WindowTree &tree = m_ws.Tree();
  const bool showing = tree.IsShowing(w);
  const RECTL newRect = w.RectInParent();
  const bool moved = oldRect.xLeft != newRect.xLeft || oldRect.yBottom != newRect.yBottom;
  const bool sized = RectWidth(oldRect) != w.Cx() || RectHeight(oldRect) != w.Cy();

  // Inside a parent, what the window left or uncovered is the parent's to paint.
  if (!tree.IsTopLevel(w) && w.Parent() && wasShowing && (moved || sized || !showing)) {
    // A child moved from {0,0,100,50} to {20,0,120,50} leaves {0,0,20,50} for the parent. If it
    // was hidden, its whole old rectangle is left.
    Region uncovered(oldRect);
    if (showing) uncovered.Subtract(newRect);
    for (const RECTL &r : uncovered) painter.Invalidate(*w.Parent(), &r, true);
  }
  if (!showing) return;
  // A moved child is drawn again in full, while a top-level that only moved is not invalidated
  // here.
  if (!wasShowing || stateChanged || (moved && !tree.IsTopLevel(w))) {
    painter.Invalidate(w, nullptr, true);
    return;
  }
  if (!sized) return;
  if (w.Class().style & CS_SIZEREDRAW) {
    painter.Invalidate(w, nullptr, false);
    return;
  }
  const LONG oldCx = static_cast<LONG>(RectWidth(oldRect));
  const LONG oldCy = static_cast<LONG>(RectHeight(oldRect));
  // The origin is the lower-left corner, so growth appears at the right and the top. From 100 by
  // 50 to 130 by 70 the strips are {100,0,130,70} and {0,50,130,70}, which overlap in the corner.
  const RECTL right{oldCx, 0, w.Cx(), w.Cy()};
  const RECTL top{0, oldCy, w.Cx(), w.Cy()};
  painter.Invalidate(w, &right, false);
  painter.Invalidate(w, &top, false);
}

// The pixels of a moved band that the old one did not cover show black
// until painted; the window's size change (Repaint) covers the rest.
void WindowPlacer::PaintNewBand(Window &top, const RECTL &oldBand) {
  const POINTL was{oldBand.xLeft, oldBand.yBottom}, now = top.Surface()->Origin();
  if ((was.x == now.x && was.y == now.y) || !m_ws.Tree().IsShowing(top)) return;
  // A band going from {0,0,300,200} to {10,0,310,200} leaves only {300,0,310,200} to paint.
  Region fresh(top.Surface()->Band());
  fresh.Subtract(oldBand);
  for (const RECTL &r : fresh) m_ws.Painting().Invalidate(top, &r, true);
}

void WindowPlacer::QueryPos(const Window &w, SWP &out) const {
  out.fs = 0;
  if (w.HasStyle(WS_MINIMIZED)) out.fs |= SWP_MINIMIZE;
  if (w.HasStyle(WS_MAXIMIZED)) out.fs |= SWP_MAXIMIZE;
  out.x = static_cast<SHORT>(w.X());
  out.y = static_cast<SHORT>(w.Y());
  out.cx = static_cast<SHORT>(w.Cx());
  out.cy = static_cast<SHORT>(w.Cy());
  out.hwnd = w.Handle();
  out.hwndInsertBehind = HWND_TOP;
  if (const Window *parent = w.Parent()) {
    const Window *above = nullptr;
    // Children run topmost first, so the last one seen before w is the sibling directly above it.
    // For B in A, B, C that is A, and the topmost child keeps HWND_TOP. Given back to SetPos with
    // SWP_ZORDER, the handle keeps the present order.
    for (const Window *c : parent->Children()) {
      if (c == &w) break;
      above = c;
    }
    if (above) out.hwndInsertBehind = above->Handle();
  }
}

}  // namespace pm
