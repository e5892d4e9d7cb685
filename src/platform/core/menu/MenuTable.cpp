// SPDX-License-Identifier: MIT
#include "core/menu/MenuTable.h"

#include "core/win/WindowSystem.h"

namespace pm::menu {

// Stores each menu's model by window handle and searches along the submenu handles in the items.
// Locate and Reaches start their recursive helpers at depth 0, and these go through Find at each
// step, so a handle without a model ends its branch.
MenuModel *MenuTable::Find(HWND hwnd) {
  const auto it = m_menus.find(hwnd);
  return it == m_menus.end() ? nullptr : &it->second;
}

const MenuModel *MenuTable::Find(HWND hwnd) const {
  const auto it = m_menus.find(hwnd);
  return it == m_menus.end() ? nullptr : &it->second;
}

std::optional<ItemRef> MenuTable::Locate(HWND menu, USHORT id, bool deep) const {
  return LocateFrom(menu, id, deep, 0);
}

std::optional<ItemRef> MenuTable::LocateFrom(HWND menu, USHORT id, bool deep, int depth) const {
  const MenuModel *model = Find(menu);
  // Depths 0 to 16 are searched. The limit is what ends a search when submenus form a loop.
  if (!model || depth > kMaxDepth) return std::nullopt;
  // The menu's own items are tried before any submenu, so a nearer duplicate id wins.
  if (const auto index = model->IndexOf(id)) return ItemRef{menu, *index};
  if (!deep) return std::nullopt;
  for (std::size_t i = 0; i < model->Count(); ++i) {
    const MENUITEM &item = model->At(i)->item;
    if (!(item.afStyle & MIS_SUBMENU) || item.hwndSubMenu == 0) continue;
    if (auto found = LocateFrom(item.hwndSubMenu, id, true, depth + 1)) return found;
  }
  return std::nullopt;
}

bool MenuTable::Reaches(HWND sub, HWND menu) const { return ReachesFrom(sub, menu, 0); }

bool MenuTable::ReachesFrom(HWND from, HWND target, int depth) const {
  if (from == target) return true;
  const MenuModel *model = Find(from);
  // Too deep counts as a loop: nothing legitimate nests this far.
  if (!model) return false;
  // Unlike LocateFrom, which finds nothing past the limit, this answers true, so a caller guarding
  // against loops refuses the link.
  if (depth > kMaxDepth) return true;
  for (std::size_t i = 0; i < model->Count(); ++i) {
    const MENUITEM &item = model->At(i)->item;
    if ((item.afStyle & MIS_SUBMENU) && item.hwndSubMenu != 0 && ReachesFrom(item.hwndSubMenu, target, depth + 1)) {
      return true;
    }
  }
  return false;
}

MenuTable &Menus(WindowSystem &ws) { return ws.PartState<MenuTable>(); }

}  // namespace pm::menu
