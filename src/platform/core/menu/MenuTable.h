// SPDX-License-Identifier: MIT
// Every menu window's items, by the window's handle, and the search for an
// item through a menu and its submenus.
//
// Submenus form a tree that a program builds; a handle could still point
// back up it, so a search visits each menu once and stops at a depth no
// real menu reaches.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include "core/menu/MenuModel.h"
#include "os2def.h"

namespace pm {
class WindowSystem;
}  // namespace pm

namespace pm::menu {

class MenuSession;

struct ItemRef {
  HWND menu;
  std::size_t index;
};

class MenuTable {
 public:
  static constexpr int kMaxDepth = 16;

  MenuModel &Add(HWND hwnd) { return m_menus[hwnd]; }
  void Remove(HWND hwnd) { m_menus.erase(hwnd); }
  // Null for a handle that is not a menu.
  MenuModel *Find(HWND hwnd);
  const MenuModel *Find(HWND hwnd) const;
  bool IsMenu(HWND hwnd) const { return Find(hwnd) != nullptr; }

  // The item `id` of `menu`, or with `deep`, of the first submenu (depth
  // first, in item order) that has it.
  std::optional<ItemRef> Locate(HWND menu, USHORT id, bool deep) const;
  // True when `sub` is `menu` or one of the menus under it, so that making
  // `sub` a submenu of `menu` would close a loop.
  bool Reaches(HWND sub, HWND menu) const;

  // The one session of menu mode, or null.
  MenuSession *Active() const { return m_active; }
  void SetActive(MenuSession *session) { m_active = session; }

 private:
  std::optional<ItemRef> LocateFrom(HWND menu, USHORT id, bool deep, int depth) const;
  bool ReachesFrom(HWND from, HWND target, int depth) const;

  std::map<HWND, MenuModel> m_menus;
  MenuSession *m_active = nullptr;
};

// The menus of the window system.
MenuTable &Menus(WindowSystem &ws);

}  // namespace pm::menu
