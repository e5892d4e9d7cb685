// SPDX-License-Identifier: MIT
#include "core/menu/MenuSession.h"

#include <algorithm>

#include "core/menu/MenuTable.h"
#include "core/win/WindowSystem.h"
#include "gfx/Rect.h"
#include "pmmenu.h"

namespace pm::menu {

namespace {

// Runs menu mode as a nested message loop. Run captures the pointer, opens the first pull-down and
// gives pointer messages to OnPointer, keys to OnKey and the rest to Dispatch. Those two handlers
// open, close and select through OpenSubmenu, CloseFrom and Select, or end the loop by setting
// m_done, after which Finish puts the windows back and reports the outcome. Level 0 is the root
// and level n is m_open[n - 1], so the vector's size is also the innermost level. Messages sent to
// the owner run its code in mid-step, so windows and models are looked up again by handle after
// them.
bool IsPointer(USHORT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// The origin is the lower-left corner and y grows upward: a 40 by 20 window at (100, 50) gives
// {100, 50, 140, 70}.
RECTL ScreenRect(const WindowTree &tree, const Window &w) {
  const POINTL o = tree.ScreenOrigin(w);
  return {o.x, o.y, o.x + w.Cx(), o.y + w.Cy()};
}

RECTL Offset(const RECTL &r, POINTL by) { return {r.xLeft + by.x, r.yBottom + by.y, r.xRight + by.x, r.yTop + by.y}; }

}  // namespace

MenuSession::MenuSession(WindowSystem &ws, HWND root) : m_ws(ws), m_menus(Menus(ws)), m_root(root) {}

// An owner takes precedence over the parent. The answer is worked out anew at each call and is 0
// once the root is gone, so callers test it before sending.
HWND MenuSession::Target() const {
  const Window *root = m_ws.Tree().Find(m_root);
  if (!root) return 0;
  if (root->Owner()) return root->Owner();
  return root->Parent() ? root->Parent()->Handle() : 0;
}

// The bar is fitted to its window's present size, while a pull-down is measured from its items and
// scaled. OpenSubmenu sizes the window by the same calculation, which is what keeps hit testing in
// step with the window; change both together.
MenuLayout MenuSession::LayoutOf(std::size_t level) const {
  const MenuModel *model = m_menus.Find(MenuAt(level));
  const Window *w = m_ws.Tree().Find(MenuAt(level));
  if (!model || !w) return {};
  if (level == 0) return MenuLayout::Bar(*model, text::SystemFont(), w->Cx(), w->Cy());
  return MenuLayout::PullDown(*model, text::SystemFont()).Scaled(m_ws.Driver().UiScale());
}

void MenuSession::Run(std::size_t item, bool selectFirst, bool byPress) {
  if (m_menus.Active() || !m_menus.Find(m_root)) return;
  if (byPress) m_openingPress = m_ws.Driver().PointerPos();
  // Set before the first pull-down opens: WM_INITMENU runs the owner's code, and a Run made from
  // there must find a session active and return.
  m_menus.SetActive(this);
  InputRouter &input = m_ws.Input();
  const HWND previousCapture = input.Capture();
  input.SetCapture(m_root);
  // A pull-down that fails to open skips the loop but not Finish, so the capture is still given
  // back and WM_MENUEND still sent.
  if (!OpenSubmenu(0, item, selectFirst)) m_done = true;

  QMSG qmsg;
  while (!m_done && m_ws.Tree().Find(m_root)) {
    if (!m_ws.NextMessage(qmsg, MessageFilter{}, true, true)) break;
    if (qmsg.msg == WM_QUIT) {
      // The loop that waits for it is the program's.
      m_ws.Post(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      // Leaving by break still reaches Finish, so the pull-downs are back in place before the
      // outer loop takes the quit.
      break;
    }
    if (IsPointer(qmsg.msg)) {
      OnPointer(qmsg);
    } else if (qmsg.msg == WM_CHAR) {
      OnKey(qmsg);
    } else {
      m_ws.Dispatch(qmsg);
    }
  }

  // The earlier capture comes back only if its window still exists and is not the root. This
  // precedes Finish, so the owner's WM_MENUEND handling and a replayed double click no longer run
  // under the menu's capture.
  input.SetCapture(m_ws.Tree().Find(previousCapture) && previousCapture != m_root ? previousCapture : 0);
  Finish();
}

void MenuSession::Finish() {
  CloseFrom(1);
  if (MenuModel *root = m_menus.Find(m_root)) {
    root->Select(std::nullopt);
    if (Window *w = m_ws.Tree().Find(m_root)) m_ws.Painting().Invalidate(*w, nullptr, false);
  }
  // Cleared before anything is sent, so that the owner can start another menu from its WM_MENUEND
  // handler.
  m_menus.SetActive(nullptr);
  const HWND target = Target();
  const Window *root = m_ws.Tree().Find(m_root);
  if (target && root) m_ws.Send(target, WM_MENUEND, MPFROMSHORT(root->Id()), MPFROMHWND(m_root));
  // The target is looked up once more because its own WM_MENUEND handler may have destroyed it.
  if (m_command && target && m_ws.Tree().Find(target)) {
    m_ws.Post(target, m_command->msg, MPFROM2SHORT(m_command->id, 0),
              MPFROM2SHORT(CMDSRC_MENU, m_command->pointer ? TRUE : FALSE));
  }
  if (m_replay) {
    // Looked up only now, with the pull-downs hidden, so the click goes to what lay beneath them.
    // Its position is made relative to that window: screen (300, 200) over a window at (250, 180)
    // becomes (50, 20).
    Window &under = m_ws.Tree().WindowAt(m_replay->ptl);
    const POINTL o = m_ws.Tree().ScreenOrigin(under);
    QMSG q = *m_replay;
    q.hwnd = under.Handle();
    q.mp1 = MPFROM2SHORT(static_cast<USHORT>(q.ptl.x - o.x), static_cast<USHORT>(q.ptl.y - o.y));
    if (q.hwnd != HWND_DESKTOP) m_ws.Dispatch(q);
  }
}

std::optional<MenuSession::Hit> MenuSession::HitTest(POINTL screen) const {
  const WindowTree &tree = m_ws.Tree();
  // Innermost first, since a deeper pull-down may overlap the one it came from. Stopping at level
  // 1 leaves the root to InRoot and keeps the unsigned counter from wrapping below zero.
  for (std::size_t level = Innermost(); level >= 1; --level) {
    const Window *w = tree.Find(MenuAt(level));
    if (!w) continue;
    const RECTL r = ScreenRect(tree, *w);
    if (!RectContains(r, screen)) continue;
    // A hit without an item is still inside a pull-down. Only an empty result means outside, and
    // OnPointer dismisses the menu on that difference.
    return Hit{level, LayoutOf(level).ItemAt({screen.x - r.xLeft, screen.y - r.yBottom})};
  }
  return std::nullopt;
}

bool MenuSession::InRoot(POINTL screen) const {
  const Window *root = m_ws.Tree().Find(m_root);
  return root && m_ws.Tree().IsShowing(*root) && RectContains(ScreenRect(m_ws.Tree(), *root), screen);
}

RECTL MenuSession::RootAnchor(std::size_t item) const {
  const WindowTree &tree = m_ws.Tree();
  const Window *root = tree.Find(m_root);
  if (!root) return {0, 0, 0, 0};
  if (tree.IsShowing(*root)) {
    const MenuLayout layout = LayoutOf(0);
    const RECTL r = ScreenRect(tree, *root);
    // An index past the laid-out items falls back to the whole bar.
    if (item < layout.items.size()) return Offset(layout.items[item], {r.xLeft, r.yBottom});
    return r;
  }
  // A bar that does not show (the system menu of an icon) opens against
  // the nearest window of its that does.
  for (const Window *a = root->Parent(); a && a->Parent(); a = a->Parent()) {
    if (tree.IsShowing(*a)) return ScreenRect(tree, *a);
  }
  return {0, 0, 0, 0};
}

// Until the checks on the item and its submenu have passed, a false result leaves the open menus
// untouched. After WM_INITMENU has been sent, false can also mean that the deeper levels are
// closed and the item is selected, but nothing was opened.
bool MenuSession::OpenSubmenu(std::size_t level, std::size_t item, bool selectFirst) {
  WindowTree &tree = m_ws.Tree();
  const MenuModel *model = m_menus.Find(MenuAt(level));
  const MenuEntry *entry = model ? model->At(item) : nullptr;
  if (!entry || !(entry->item.afStyle & MIS_SUBMENU) || (entry->item.afAttribute & MIA_DISABLED)) return false;
  // Copied out, because the entry belongs to a model that the owner can change while handling the
  // messages sent below.
  const HWND sub = entry->item.hwndSubMenu;
  const USHORT id = entry->item.id;
  if (!m_menus.Find(sub) || !tree.Find(sub)) return false;
  // Makes `level` the innermost, so that the entry pushed later lands at level + 1.
  CloseFrom(level + 1);
  Select(level, item);
  // Sent before the layout is computed, so items the owner enables, adds or removes here count in
  // the pull-down's size.
  if (const HWND target = Target()) m_ws.Send(target, WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(sub));
  Window *w = tree.Find(sub);
  const MenuModel *subModel = m_menus.Find(sub);
  if (!w || !subModel || !tree.Find(m_root)) return false;

  const LONG scale = m_ws.Driver().UiScale();
  const MenuLayout layout = MenuLayout::PullDown(*subModel, text::SystemFont()).Scaled(scale);
  const LONG screenCx = m_ws.Driver().ScreenWidth();
  const LONG screenCy = m_ws.Driver().ScreenHeight();
  LONG x = 0, y = 0;
  if (level == 0) {
    // Below the bar's item, or above it where there is no room below.
    const RECTL anchor = RootAnchor(item);
    x = anchor.xLeft;
    // With the item's bottom at 400, a pull-down 150 high goes to y 250. With the bottom at 100, y
    // would be -50, so it stands on the item's top instead.
    y = anchor.yBottom - layout.cy;
    if (y < 0) y = anchor.yTop;
  } else {
    // Beside the item, to the right where there is room.
    const Window *parent = tree.Find(MenuAt(level));
    const RECTL pr = parent ? ScreenRect(tree, *parent) : RECTL{0, 0, 0, 0};
    const MenuLayout parentLayout = LayoutOf(level);
    const RECTL ir = item < parentLayout.items.size() ? Offset(parentLayout.items[item], {pr.xLeft, pr.yBottom}) : pr;
    // Overlaps the parent by two pixels. For a parent from 100 to 220, x is 218; if the pull-down
    // is 90 wide and the screen 300, 308 is too far, so it flips to 100 - 90 + 2 = 12.
    x = pr.xRight - 2;
    if (x + layout.cx > screenCx) x = pr.xLeft - layout.cx + 2;
    y = ir.yTop + MenuLayout::kBorder * scale - layout.cy;
  }
  // The inner max keeps the upper bound from falling below the lower one, which clamp does not
  // allow. A pull-down wider than the screen starts at its left edge.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(0, screenCx - layout.cx));
  // On the screen; one taller than the screen keeps its top on it.
  y = std::max(std::min(y, screenCy - layout.cy), std::min<LONG>(0, screenCy - layout.cy));

  // Records the parent and the visible style before both are changed below, since CloseFrom
  // restores them from here.
  m_open.push_back({sub, w->Parent() ? w->Parent()->Handle() : HWND_OBJECT, w->HasStyle(WS_VISIBLE)});
  // Hidden while it moves to the desktop, so that showing it paints it.
  w->SetStyle(w->Style() & ~WS_VISIBLE);
  // Its class makes it a menu to the display.
  tree.SetParent(*w, tree.Desktop());
  m_ws.Placer().SetPos(sub, HWND_TOP, x, y, layout.cx, layout.cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  if (Window *shown = tree.Find(sub)) m_ws.Painting().Invalidate(*shown, nullptr, false);
  Select(Innermost(), selectFirst ? subModel->NextSelectable(std::nullopt, 1) : std::nullopt);
  return true;
}

// Closes `level` and everything deeper, innermost first. The test for an empty vector is what ends
// the loop for level 0, where the unsigned comparison is always true.
void MenuSession::CloseFrom(std::size_t level) {
  WindowTree &tree = m_ws.Tree();
  while (Innermost() >= level && !m_open.empty()) {
    const Open o = m_open.back();
    // Removed before the window is touched, so code run by hiding it no longer finds this level
    // among the open ones.
    m_open.pop_back();
    if (MenuModel *model = m_menus.Find(o.menu)) model->Select(std::nullopt);
    Window *w = tree.Find(o.menu);
    if (!w) continue;
    m_ws.Placer().SetPos(o.menu, 0, 0, 0, 0, 0, SWP_HIDE);
    if ((w = tree.Find(o.menu))) {
      Window *back = tree.Find(o.oldParent);
      // If the old parent has gone, the pull-down is kept under the object window. Its visible
      // style returns only after the move, so that it is not marked visible while still on the
      // desktop.
      tree.SetParent(*w, back ? *back : tree.Object());
      if (o.wasVisible) w->SetStyle(w->Style() | WS_VISIBLE);
    }
  }
}

// An unchanged selection returns early, so moving the pointer within one item neither repaints nor
// sends WM_MENUSELECT again. Clearing the selection repaints but sends nothing.
void MenuSession::Select(std::size_t level, std::optional<std::size_t> item) {
  const HWND hwnd = MenuAt(level);
  MenuModel *model = m_menus.Find(hwnd);
  if (!model || model->Selected() == item) return;
  model->Select(item);
  if (Window *w = m_ws.Tree().Find(hwnd)) m_ws.Painting().Invalidate(*w, nullptr, false);
  if (item && model->At(*item)) {
    if (const HWND target = Target()) {
      m_ws.Send(target, WM_MENUSELECT, MPFROM2SHORT(model->At(*item)->item.id, FALSE), MPFROMHWND(hwnd));
    }
  }
}

// An item with a submenu opens it and the loop goes on; its first item is selected only when the
// choice came from the keyboard. Other items end menu mode.
void MenuSession::Choose(std::size_t level, std::size_t item, bool pointer) {
  const MenuModel *model = m_menus.Find(MenuAt(level));
  if (!model || !model->Selectable(item)) return;
  // A copy, since the WM_MENUSELECT handler may change the model before the command is recorded.
  const MENUITEM chosen = model->At(item)->item;
  if (chosen.afStyle & MIS_SUBMENU) {
    OpenSubmenu(level, item, !pointer);
    return;
  }
  if (const HWND target = Target()) {
    m_ws.Send(target, WM_MENUSELECT, MPFROM2SHORT(chosen.id, TRUE), MPFROMHWND(MenuAt(level)));
  }
  // Only recorded here. Finish posts it after the pull-downs are closed and WM_MENUEND has been
  // sent.
  m_command =
      Command{static_cast<USHORT>((chosen.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND), chosen.id, pointer};
  m_done = true;
}

void MenuSession::OnPointer(const QMSG &qmsg) {
  // The release of the opening press is swallowed once if the pointer has not moved. Press and
  // release at (10, 20) leave the menu open; after a move to (12, 20) the release counts as a
  // choice.
  if (m_openingPress) {
    const bool still = qmsg.ptl.x == m_openingPress->x && qmsg.ptl.y == m_openingPress->y;
    if (qmsg.msg == WM_BUTTON1UP && still) {
      m_openingPress.reset();
      return;
    }
    if (!still || qmsg.msg != WM_MOUSEMOVE) m_openingPress.reset();
  }
  const std::optional<Hit> hit = HitTest(qmsg.ptl);
  const auto over = [&] {
    if (!hit) return;
    const MenuModel *model = m_menus.Find(MenuAt(hit->level));
    if (!model) return;
    const bool selectable = hit->item && model->Selectable(*hit->item);
    // Leaving a submenu's item for another closes what it opened.
    if (hit->level < Innermost() && (!hit->item || model->Selected() != hit->item)) CloseFrom(hit->level + 1);
    Select(hit->level, selectable ? hit->item : std::nullopt);
  };
  switch (qmsg.msg) {
    case WM_MOUSEMOVE:
      over();
      return;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      // A press inside a pull-down only selects, as a move does; the choice waits for the release.
      if (hit) {
        over();
      } else if (InRoot(qmsg.ptl)) {
        if (qmsg.msg == WM_BUTTON1DBLCLK) {
          // A double click on the system-menu button closes the window.
          m_command = Command{WM_SYSCOMMAND, SC_CLOSE, true};
          m_done = true;
        } else {
          // Armed by a new press on the root. The release of the press that opened the menu finds
          // the flag false and so does not dismiss it.
          m_closeOnRootRelease = true;
        }
      } else {
        // A single press outside is used up by dismissing the menu; only a double click is kept
        // for Finish to pass on.
        m_done = true;
        if (qmsg.msg == WM_BUTTON1DBLCLK) m_replay = qmsg;
      }
      return;
    case WM_BUTTON1UP:
      if (hit && hit->item) {
        Choose(hit->level, *hit->item, true);
      } else if (!hit && InRoot(qmsg.ptl) && m_closeOnRootRelease) {
        m_done = true;
      }
      return;
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      if (!hit) m_done = true;
      return;
    default:
      return;
  }
}

void MenuSession::OnKey(const QMSG &qmsg) {
  const USHORT flags = SHORT1FROMMP(qmsg.mp1);
  if (flags & KC_KEYUP) return;
  const std::size_t level = Innermost();
  const MenuModel *model = m_menus.Find(MenuAt(level));
  // The innermost menu has been destroyed, so there is nothing left to steer with keys.
  if (!model) {
    m_done = true;
    return;
  }
  const std::optional<std::size_t> selected = model->Selected();
  if (flags & KC_VIRTUALKEY) {
    switch (SHORT2FROMMP(qmsg.mp2)) {
      case VK_DOWN:
        Select(level, model->NextSelectable(selected, 1));
        return;
      case VK_UP:
        Select(level, model->NextSelectable(selected, -1));
        return;
      case VK_RIGHT:
        if (selected) OpenSubmenu(level, *selected, true);
        return;
      case VK_LEFT:
        // Left goes back one level but keeps the first pull-down open, whereas Escape there ends
        // menu mode.
        if (level > 1) CloseFrom(level);
        return;
      case VK_NEWLINE:
      case VK_ENTER:
        if (selected) Choose(level, *selected, false);
        return;
      case VK_ESC:
        if (level > 1) {
          CloseFrom(level);
        } else {
          m_done = true;
        }
        return;
      default:
        break;
    }
  }
  // Virtual keys not handled above also come here, since one message can carry both a virtual key
  // and a character.
  if (!(flags & KC_CHAR)) return;
  if (const auto item = model->ItemForMnemonic(SHORT1FROMMP(qmsg.mp2))) Choose(level, *item, false);
}

}  // namespace pm::menu
