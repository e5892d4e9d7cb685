// SPDX-License-Identifier: MIT
#include "core/menu/MenuProc.h"

#include <vector>

#include "core/gpi/ScaledPaint.h"
#include "core/menu/MenuLayout.h"
#include "core/menu/MenuMessages.h"
#include "core/menu/MenuPainter.h"
#include "core/menu/MenuSession.h"
#include "core/menu/MenuTable.h"
#include "core/menu/SystemMenu.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/WindowSystem.h"
#include "pmmenu.h"

namespace pm::menu {

namespace {

// True only for a menu open on the desktop; one parked under HWND_OBJECT does not count.
bool IsPullDown(const Window &w) {
  const Window *parent = w.Parent();
  return parent && parent->Handle() == HWND_DESKTOP;
}

void Paint(WindowSystem &ws, Window &w) {
  const HPS hps = ws.Painting().BeginPaint(w, nullptr);
  PsRecord *rec = ws.Painting().Resolve(hps);
  const MenuModel *model = Menus(ws).Find(w.Handle());
  // Without a record or a model nothing is drawn, but control still reaches EndPaint, which must
  // match BeginPaint.
  if (rec && model) {
    if (IsPullDown(w)) {
      // A pull-down is laid out and drawn at scale 1 and then enlarged, while a bar is laid out
      // across its window's real size and drawn straight into it.
      const MenuLayout layout = MenuLayout::PullDown(*model, text::SystemFont());
      look::PaintScaled(rec->ps, ws.Driver().UiScale(), layout.cx, layout.cy,
                        [&](PresentationSpace &ps) { PaintPullDown(ps, *model, layout); });
    } else {
      PaintBar(rec->ps, *model, MenuLayout::Bar(*model, text::SystemFont(), w.Cx(), w.Cy()));
    }
  }
  ws.Painting().EndPaint(hps);
}

// Submenus go with the menu that holds them.
void DestroySubmenus(WindowSystem &ws, HWND hwnd) {
  // The handles are copied first, because destroying a submenu runs this same procedure for it and
  // changes the menu table while the loop is under way. An item that names its own menu is left
  // out, or the destruction would come back to it.
  std::vector<HWND> subs;
  if (const MenuModel *model = Menus(ws).Find(hwnd)) {
    for (std::size_t i = 0; i < model->Count(); ++i) {
      const MENUITEM &item = model->At(i)->item;
      if ((item.afStyle & MIS_SUBMENU) && item.hwndSubMenu != hwnd) subs.push_back(item.hwndSubMenu);
    }
  }
  for (HWND sub : subs) {
    // Each handle is looked up again, as an earlier turn may have destroyed its window already.
    if (Window *w = ws.Tree().Find(sub); w && Menus(ws).IsMenu(sub)) ws.Lifecycle().Destroy(*w);
  }
}

void StartMenuMode(WindowSystem &ws, HWND hwnd, std::optional<std::size_t> item, bool selectFirst, bool byPress) {
  const MenuModel *model = Menus(ws).Find(hwnd);
  if (!model) return;
  // Without a given item, menu mode starts at the first selectable one; a menu that has none does
  // not enter it.
  if (!item) item = model->NextSelectable(std::nullopt, 1);
  if (!item) return;
  MenuSession(ws, hwnd).Run(*item, selectFirst, byPress);
}

}  // namespace

MRESULT MenuWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  Window *w = ws ? ws->Tree().Find(hwnd) : nullptr;
  if (!w) return 0;
  MRESULT result = 0;
  // Item messages go first. They are handled only while the table holds a model for this window,
  // from WM_CREATE until WM_DESTROY.
  if (HandleMenuMessage(*ws, hwnd, msg, mp1, mp2, result)) return result;
  switch (msg) {
    case WM_CREATE:
      // Add comes before the system menu is built, since item messages are not handled for a
      // window without a model.
      Menus(*ws).Add(hwnd);
      if (IsSystemMenuControl(*w)) BuildSystemMenu(*ws, hwnd);
      return 0;
    case WM_DESTROY:
      // The order matters: the running session ends before its menus go, and the submenus are read
      // from the model, so Remove comes last.
      if (MenuSession *session = Menus(*ws).Active()) session->End();
      DestroySubmenus(*ws, hwnd);
      Menus(*ws).Remove(hwnd);
      return 0;
    case WM_PAINT:
      Paint(*ws, *w);
      return 0;
    case WM_BUTTON1DOWN: {
      // A press on a pull-down is taken here without any effect.
      if (IsPullDown(*w) || !Menus(*ws).Find(hwnd)) return MRFROMSHORT(TRUE);
      const MenuModel &model = *Menus(*ws).Find(hwnd);
      // The coordinates are signed 16-bit values: 0xFFFE is -2, not 65534.
      const POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
      const auto item = MenuLayout::Bar(model, text::SystemFont(), w->Cx(), w->Cy()).ItemAt(pt);
      // A press on a disabled item or beside the items starts nothing, but still counts as
      // handled.
      if (item && model.Selectable(*item)) StartMenuMode(*ws, hwnd, item, false, true);
      return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1DBLCLK:
      // Outside menu mode; inside it the session sees the double click.
      if (IsSystemMenuControl(*w)) {
        ws->Send(w->Owner(), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      }
      return MRFROMSHORT(TRUE);
    case MM_STARTMENUMODE:
      StartMenuMode(*ws, hwnd, std::nullopt, true, false);
      return MRFROMSHORT(TRUE);
    case MM_ENDMENUMODE:
      // Ends whichever session is active, even one that another menu window started; without one,
      // nothing happens.
      if (MenuSession *session = Menus(*ws).Active()) session->End();
      return MRFROMSHORT(TRUE);
    default:
      return DefaultWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::menu
