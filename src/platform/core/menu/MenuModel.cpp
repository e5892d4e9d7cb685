// SPDX-License-Identifier: MIT
#include "core/menu/MenuModel.h"

#include "core/text/DisplayText.h"

namespace pm::menu {

SHORT MenuModel::Insert(const MENUITEM &item, std::string text) {
  if (m_entries.size() >= kMaxItems) return MIT_ERROR;
  if (item.iPosition < 0 && item.iPosition != MIT_END) return MIT_ERROR;
  // A position past the end is cut back to it: 7 in a menu of 3 items inserts at 3.
  const std::size_t at = item.iPosition == MIT_END
                             ? m_entries.size()
                             : std::min(m_entries.size(), static_cast<std::size_t>(item.iPosition));
  MenuEntry entry{item, std::move(text)};
  entry.item.iPosition = 0;
  // Selection belongs to the menu, not to what a program hands in.
  entry.item.afAttribute = static_cast<USHORT>(entry.item.afAttribute & ~MIA_HILITED);
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  // The selection is an index and must move with its item: with item 2 selected, an insert at 1
  // makes it 3.
  if (m_selected && *m_selected >= at) ++*m_selected;
  return static_cast<SHORT>(at);
}

std::optional<MenuEntry> MenuModel::RemoveAt(std::size_t index) {
  if (index >= m_entries.size()) return std::nullopt;
  MenuEntry out = std::move(m_entries[index]);
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the selected item leaves no selection. Removing one before it moves the index down,
  // from 3 to 2 when item 1 goes, so that the same item stays selected.
  if (m_selected) {
    if (*m_selected == index) {
      m_selected.reset();
    } else if (*m_selected > index) {
      --*m_selected;
    }
  }
  return out;
}

// When ids repeat, the first item wins.
std::optional<std::size_t> MenuModel::IndexOf(USHORT id) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].item.id == id) return i;
  }
  return std::nullopt;
}

MENUITEM MenuModel::ItemAt(std::size_t index) const {
  MENUITEM out = m_entries.at(index).item;
  out.iPosition = static_cast<SHORT>(index);
  return out;
}

bool MenuModel::Selectable(std::size_t index) const {
  const MenuEntry *e = At(index);
  if (!e) return false;
  if (e->item.afStyle & (MIS_SEPARATOR | MIS_STATIC | MIS_BUTTONSEPARATOR | MIS_BREAKSEPARATOR)) return false;
  return (e->item.afAttribute & MIA_DISABLED) == 0;
}

std::optional<std::size_t> MenuModel::NextSelectable(std::optional<std::size_t> from, int step) const {
  const std::size_t n = m_entries.size();
  if (n == 0) return std::nullopt;
  // Starts one step before the first item to try. With 4 items and no `from`, a forward search
  // starts at 3 and tries 0 first, and a backward one starts at 0 and tries 3 first. A `from` past
  // the end is folded into range.
  std::size_t at = from ? *from % n : (step > 0 ? n - 1 : 0);
  // The last of the n tries is `from` itself, so a lone selectable item finds itself again, and a
  // menu without any ends with nullopt instead of going round for good.
  for (std::size_t tried = 0; tried < n; ++tried) {
    at = step > 0 ? (at + 1) % n : (at + n - 1) % n;
    if (Selectable(at)) return at;
  }
  return std::nullopt;
}

std::optional<std::size_t> MenuModel::ItemForMnemonic(char32_t key) const {
  if (key >= U'A' && key <= U'Z') key = key - U'A' + U'a';
  // Zero is no key, so it matches no item, whatever MnemonicOf gives for a text without a mark.
  if (key == 0) return std::nullopt;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if ((m_entries[i].item.afStyle & MIS_TEXT) && Selectable(i) && text::MnemonicOf(m_entries[i].text) == key) return i;
  }
  return std::nullopt;
}

void MenuModel::Select(std::optional<std::size_t> index) {
  // An index past the end clears the selection.
  if (index && *index >= m_entries.size()) index.reset();
  // The old bit goes before the new one is set, so selecting the same item again leaves it
  // highlighted.
  if (m_selected) m_entries[*m_selected].item.afAttribute &= static_cast<USHORT>(~MIA_HILITED);
  m_selected = index;
  if (m_selected) m_entries[*m_selected].item.afAttribute |= MIA_HILITED;
}

}  // namespace pm::menu
