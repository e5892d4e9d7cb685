// SPDX-License-Identifier: MIT
// The items of one menu window, in order, and which of them is selected.
//
// Pure data: it knows nothing of windows, so whoever inserts a submenu
// handle has checked it first. Positions are the platform's SHORTs, and a
// menu never holds more items than a SHORT can number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "os2def.h"
#include "pmmenu.h"

namespace pm::menu {

struct MenuEntry {
  MENUITEM item{};  // iPosition is not kept: an item's position is its index
  std::string text;
};

class MenuModel {
 public:
  static constexpr std::size_t kMaxItems = 0x7FFF;

  // At item.iPosition, or at the end for MIT_END or a position past it;
  // the position it went to, or MIT_ERROR for another negative position or
  // a full menu.
  SHORT Insert(const MENUITEM &item, std::string text);
  // The entry taken out, or nullopt when there is no such position.
  std::optional<MenuEntry> RemoveAt(std::size_t index);

  std::size_t Count() const { return m_entries.size(); }
  // Null for a position that is not there.
  const MenuEntry *At(std::size_t index) const { return index < m_entries.size() ? &m_entries[index] : nullptr; }
  MenuEntry *At(std::size_t index) { return index < m_entries.size() ? &m_entries[index] : nullptr; }
  std::optional<std::size_t> IndexOf(USHORT id) const;
  // The item with its position filled in.
  MENUITEM ItemAt(std::size_t index) const;

  // An item the user can land on: not a separator, static or disabled item.
  bool Selectable(std::size_t index) const;
  // The next selectable item from `from` in steps of +1 or -1, wrapping;
  // from nullopt, the first (step +1) or last (step -1).
  std::optional<std::size_t> NextSelectable(std::optional<std::size_t> from, int step) const;
  // The first selectable item whose text marks `key` (folded to lower case
  // for ASCII letters) as its mnemonic.
  std::optional<std::size_t> ItemForMnemonic(char32_t key) const;

  std::optional<std::size_t> Selected() const { return m_selected; }
  // Keeps MIA_HILITED in step: only the selected item carries it.
  void Select(std::optional<std::size_t> index);

 private:
  std::vector<MenuEntry> m_entries;
  std::optional<std::size_t> m_selected;
};

}  // namespace pm::menu
