// SPDX-License-Identifier: MIT
// Classes, windows, the tree and window text.
#include <algorithm>
#include <cstring>

#include "core/win/Api.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/IconTitle.h"
#include "gfx/Rect.h"

using pm::Window;
using pm::WindowSystem;
using pm::api::Real;

namespace {

// Walks from `of` up to the root. A window counts as its own ancestor, which WinSetParent relies
// on to refuse making a window its own parent.
bool IsAncestor(const Window &maybe, const Window &of) {
  for (const Window *a = &of; a; a = a->Parent()) {
    if (a == &maybe) return true;
  }
  return false;
}

}  // namespace

extern "C" {

PMAPI BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData) {
  return pm::api::Call(
      "WinRegisterClass",
      [&](WindowSystem &ws) -> BOOL {
        // Predefined classes cannot be registered again. IsPredefined looks at the pointer before
        // the name is used as a string, because the WC_ names are numbers in pointer form.
        if (!ws.IsHab(hab) || pszClassName == nullptr || pm::ClassRegistry::IsPredefined(pszClassName)) return FALSE;
        return ws.Classes().Register(pszClassName, pfnWndProc, flStyle, cbWindowData) ? TRUE : FALSE;
      },
      hab, pszClassName, pfnWndProc, flStyle, cbWindowData);
}

PMAPI HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx,
                           SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData,
                           PVOID pPresParams) {
  return pm::api::Call(
      "WinCreateWindow",
      [&](WindowSystem &ws) -> HWND {
        // Position and size travel together as one value, and pCtlData goes on to Create.
        // pPresParams is only traced.
        return ws.Lifecycle().Create(hwndParent, pszClass, pszName, flStyle, {x, y, cx, cy}, hwndOwner,
                                     hwndInsertBehind, id, pCtlData);
      },
      hwndParent, pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner, hwndInsertBehind, id, pCtlData, pPresParams);
}

PMAPI HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                              ULONG flClientStyle, HMODULE hmod, USHORT idResources, PHWND phwndClient) {
  return pm::api::Call(
      "WinCreateStdWindow",
      [&](WindowSystem &ws) -> HWND {
        if (pflCreateFlags == nullptr) return NULLHANDLE;
        // A null or empty class name means a frame without a client. IsPredefined must be asked
        // first, since a WC_ value cannot be read as a string.
        const bool wantClient =
            pszClientClass != nullptr && (pm::ClassRegistry::IsPredefined(pszClientClass) || pszClientClass[0] != '\0');
        // An unknown client class is caught before the frame exists, so there is nothing to undo.
        if (wantClient && !ws.Classes().Find(pszClientClass)) return NULLHANDLE;
        // Cleared before anything is created, so each failure from here on leaves the caller with
        // NULLHANDLE and not an old value.
        if (phwndClient) *phwndClient = NULLHANDLE;
        // This block lives on the stack and is lent to Create, so it must not be kept by pointer
        // beyond this call.
        FRAMECDATA data{sizeof(FRAMECDATA), *pflCreateFlags, hmod, idResources};
        const HWND frame = ws.Lifecycle().Create(hwndParent, WC_FRAME, pszTitle, flStyle | WS_CLIPCHILDREN,
                                                 {0, 0, 0, 0}, NULLHANDLE, HWND_TOP, 0, &data);
        // With no client to add, the frame is finished here and no WM_UPDATEFRAME is sent.
        if (frame == NULLHANDLE || !wantClient) return frame;
        // The client is both child and owned window of the frame, and sits at the bottom so that
        // the other frame controls lie above it. WS_VISIBLE is added whatever the caller's style,
        // so it shows as soon as the frame does.
        const HWND client = ws.Lifecycle().Create(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE,
                                                  {0, 0, 0, 0}, frame, HWND_BOTTOM, FID_CLIENT, nullptr);
        if (client == NULLHANDLE) {
          // The frame is looked up again because window procedures run during creation and may
          // already have destroyed it. A frame whose client failed is not kept.
          if (Window *w = ws.Tree().Find(frame)) ws.Lifecycle().Destroy(*w);
          return NULLHANDLE;
        }
        if (phwndClient) *phwndClient = client;
        if (ws.Tree().Find(frame)) ws.Send(frame, WM_UPDATEFRAME, MPFROMLONG(*pflCreateFlags), 0);
        // Handling WM_UPDATEFRAME may destroy the frame too, so its handle is returned only if it
        // is still in the tree.
        return ws.Tree().Find(frame) ? frame : NULLHANDLE;
      },
      hwndParent, flStyle, pflCreateFlags, pszClientClass, pszTitle, flClientStyle, hmod, idResources, phwndClient);
}

PMAPI BOOL WinDestroyWindow(HWND hwnd) {
  return pm::api::Call(
      "WinDestroyWindow",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        if (!w) return FALSE;
        ws.Lifecycle().Destroy(*w);
        return TRUE;
      },
      hwnd);
}

PMAPI BOOL WinIsWindow(HAB hab, HWND hwnd) {
  return pm::api::Call(
      "WinIsWindow", [&](WindowSystem &ws) -> BOOL { return ws.IsHab(hab) && ws.Tree().Find(hwnd) ? TRUE : FALSE; },
      hab, hwnd);
}

PMAPI HAB WinQueryAnchorBlock(HWND hwnd) {
  return pm::api::Call(
      "WinQueryAnchorBlock", [&](WindowSystem &ws) -> HAB { return ws.Tree().Find(hwnd) ? ws.Hab() : NULLHANDLE; },
      hwnd);
}

PMAPI PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  return pm::api::Call(
      "WinSubclassWindow",
      [&](WindowSystem &ws) -> PFNWP {
        Window *w = Real(ws, hwnd);
        if (!w || pfnwp == nullptr) return nullptr;
        // The old procedure is read before it is replaced, because the new one usually passes on
        // to it the messages it does not handle.
        const PFNWP old = w->Proc();
        w->SetProc(pfnwp);
        return old;
      },
      hwnd, pfnwp);
}

PMAPI MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return pm::api::Call(
      "WinDefWindowProc", [&](WindowSystem &) { return pm::DefaultWindowProc(hwnd, msg, mp1, mp2); }, hwnd, msg, mp1,
      mp2);
}

PMAPI BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  return pm::api::Call(
      "WinSetParent",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        Window *parent = ws.Tree().Find(hwndNewParent);
        // The ancestor test keeps the tree free of cycles. If frame F has child C, making C the
        // parent of F walks C, then F, finds F and fails. The new parent may be the desktop, as it
        // comes from Find and not Real.
        if (!w || !parent || IsAncestor(*w, *parent)) return FALSE;
        // Nothing moves, so this succeeds without a repaint even when fRedraw is set.
        if (w->Parent() == parent) return TRUE;
        if (!ws.Tree().CanNest(w, *parent)) return FALSE;
        // The old parent, rectangle and visibility must be taken before SetParent, after which the
        // window answers for its new place. The rectangle is in the old parent's coordinates,
        // which is what the invalidation below needs.
        Window *oldParent = w->Parent();
        const RECTL was = w->RectInParent();
        const bool wasShowing = ws.Tree().IsShowing(*w);
        ws.Tree().SetParent(*w, *parent);
        // The area left behind needs painting only if the window was showing there. The top-level
        // test comes after the move, so it concerns the window's new place.
        if (fRedraw && wasShowing && !ws.Tree().IsTopLevel(*w)) ws.Painting().Invalidate(*oldParent, &was, true);
        // A new top-level has no picture yet, whatever was asked.
        if (fRedraw || ws.Tree().IsTopLevel(*w)) ws.Painting().Invalidate(*w, nullptr, true);
        return TRUE;
      },
      hwnd, hwndNewParent, fRedraw);
}

PMAPI BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  return pm::api::Call(
      "WinSetOwner",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        // NULLHANDLE is allowed and leaves the window without an owner; any other handle must be
        // in the tree.
        if (!w || (hwndNewOwner != NULLHANDLE && !ws.Tree().Find(hwndNewOwner))) return FALSE;
        if (!ws.Tree().CanOwn(*w, hwndNewOwner)) return FALSE;
        w->SetOwner(hwndNewOwner);
        return TRUE;
      },
      hwnd, hwndNewOwner);
}

PMAPI HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock) {
  return pm::api::Call(
      "WinQueryWindow",
      [&](WindowSystem &ws) -> HWND {
        const Window *w = ws.Tree().Find(hwnd);
        if (!w) return NULLHANDLE;
        // A missing relative becomes handle 0, so the cases below need no null tests of their own.
        const auto handle = [](const Window *x) -> HWND { return x ? x->Handle() : 0; };
        switch (cmd) {
          case QW_PARENT:
            return handle(w->Parent());
          case QW_OWNER:
            return w->Owner();
          case QW_NEXT:
            return handle(w->NextSibling());
          case QW_PREV: {
            if (!w->Parent()) return NULLHANDLE;
            // Children are kept topmost first, so the previous sibling is the last one seen before
            // w. With children A, B, C and w being C, `above` is A, then B, and the loop stops at
            // C with B. For the topmost child it stays null and gives 0.
            const Window *above = nullptr;
            for (const Window *c : w->Parent()->Children()) {
              if (c == w) break;
              above = c;
            }
            return handle(above);
          }
          case QW_TOP:
            // The empty test is needed because front() and back() may not be called on an empty
            // list.
            return w->Children().empty() ? HWND{0} : w->Children().front()->Handle();
          case QW_BOTTOM:
            return w->Children().empty() ? HWND{0} : w->Children().back()->Handle();
          default:
            return NULLHANDLE;
        }
      },
      hwnd, cmd, fLock);
}

PMAPI HWND WinWindowFromID(HWND hwndParent, USHORT id) {
  return pm::api::Call(
      "WinWindowFromID",
      [&](WindowSystem &ws) -> HWND {
        const Window *parent = ws.Tree().Find(hwndParent);
        if (!parent) return NULLHANDLE;
        // Only direct children are searched, topmost first, so among children with the same id the
        // topmost wins.
        for (const Window *c : parent->Children()) {
          if (c->Id() == id) return c->Handle();
        }
        return NULLHANDLE;
      },
      hwndParent, id);
}

PMAPI HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock) {
  return pm::api::Call(
      "WinWindowFromPoint",
      [&](WindowSystem &ws) -> HWND {
        Window *w = ws.Tree().Find(hwnd);
        if (!w || !pptl || !ws.Tree().IsShowing(*w)) return NULLHANDLE;
        // The point is relative to this window, so it is checked against the window's own bounds
        // before it is moved to the screen.
        if (!pm::RectContains(w->Bounds(), *pptl)) return NULLHANDLE;
        const POINTL origin = ws.Tree().ScreenOrigin(*w);
        // WindowAt takes screen coordinates. With the window's origin at (100, 200), the point
        // (10, 5) is looked up at (110, 205).
        Window *hit = &ws.Tree().WindowAt({pptl->x + origin.x, pptl->y + origin.y});
        // Something outside this window's subtree lies at that point, such as a window covering
        // it; the answer is then the window that was asked about.
        if (!IsAncestor(*w, *hit)) return hwnd;
        if (!fChildren) {
          while (hit->Parent() && hit->Parent() != w) hit = hit->Parent();
        }
        return hit->Handle();
      },
      hwnd, pptl, fChildren, fLock);
}

PMAPI BOOL WinIsWindowVisible(HWND hwnd) {
  return pm::api::Call(
      "WinIsWindowVisible",
      [&](WindowSystem &ws) -> BOOL {
        const Window *w = ws.Tree().Find(hwnd);
        return w && ws.Tree().IsShowing(*w) ? TRUE : FALSE;
      },
      hwnd);
}

PMAPI BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  return pm::api::Call(
      "WinShowWindow",
      [&](WindowSystem &ws) -> BOOL {
        // Only the show or hide flag is given, so the position, size and sibling arguments are
        // placeholders.
        return ws.Placer().SetPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE) ? TRUE : FALSE;
      },
      hwnd, fShow);
}

PMAPI BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  return pm::api::Call(
      "WinSetWindowText",
      [&](WindowSystem &ws) -> BOOL {
        Window *w = Real(ws, hwnd);
        if (!w) return FALSE;
        // A null text is stored as an empty one. The title bar below copies the stored text, so it
        // needs no null test.
        w->SetText(pszText ? pszText : "");
        if (ws.Tree().IsTopLevel(*w)) ws.Tree().Describe(*w);
        // A frame's text is its title bar's.
        for (Window *c : w->Children()) {
          if (c->Id() == FID_TITLEBAR) {
            c->SetText(w->Text());
            ws.Painting().Invalidate(*c, nullptr, false);
          }
        }
        // Children are left out here; a title bar whose text changed has been invalidated above.
        ws.Painting().Invalidate(*w, nullptr, false);
        // This comes last, once the frame and its title bar hold the new text.
        if (w->Class().style & CS_FRAME) pm::look::FollowFrame(ws, *w, false);
        return TRUE;
      },
      hwnd, pszText);
}

PMAPI SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCHAR pchBuffer) {
  return pm::api::Call(
      "WinQueryWindowText",
      [&](WindowSystem &ws) -> SHORT {
        const Window *w = ws.Tree().Find(hwnd);
        // The size must be tested before one is taken from it: a size of 0 would give -1, which
        // becomes a huge count as size_t. A return of 0 can also mean that the text is empty.
        if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
        // One byte is kept for the terminator. The text "Hello" and a buffer of 4 give min(5, 3) =
        // 3, so "Hel" and a zero are written and 3 is returned. The result fits a SHORT because it
        // is less than cchBufferMax.
        const std::size_t n = std::min<std::size_t>(w->Text().size(), static_cast<std::size_t>(cchBufferMax - 1));
        std::memcpy(pchBuffer, w->Text().data(), n);
        pchBuffer[n] = '\0';
        return static_cast<SHORT>(n);
      },
      hwnd, cchBufferMax, pchBuffer);
}

}  // extern "C"
