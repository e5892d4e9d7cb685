// SPDX-License-Identifier: MIT
#include "core/menu/MenuMessages.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/menu/MenuLayout.h"
#include "core/menu/MenuTable.h"
#include "core/win/WindowSystem.h"
#include "pmmenu.h"

namespace pm::menu {

namespace {

// Goes through USHORT so that a negative answer keeps its 16-bit pattern: -1 is sent as 0xFFFF.
MRESULT FromShort(SHORT s) { return MRFROMSHORT(static_cast<USHORT>(s)); }
MRESULT FromBool(bool b) { return MRFROMSHORT(b ? TRUE : FALSE); }

// A menu inside a window (the system-menu button, an action bar) lays its
// items out across it; any other, open or parked, is a pull-down.
MenuLayout LayoutOf(const Window &w, const MenuModel &model) {
  const Window *parent = w.Parent();
  const bool bar = parent && parent->Handle() != HWND_DESKTOP && parent->Handle() != HWND_OBJECT;
  if (bar) return MenuLayout::Bar(model, text::SystemFont(), w.Cx(), w.Cy());
  return MenuLayout::PullDown(model, text::SystemFont());
}

// nullopt for a text without its zero within the bound.
std::optional<std::string> ReadText(PCSZ text) {
  // A null text counts as an empty one, not as a failure.
  if (!text) return std::string();
  // Looks one character past the limit to tell a text that just fits from one too long: 255
  // characters and a zero give 255 and pass, while 256 or more give 256 and are refused.
  const std::size_t n = strnlen(text, kMaxItemText + 1);
  if (n > kMaxItemText) return std::nullopt;
  return std::string(text, n);
}

// Answers one message for one menu window and keeps nothing afterwards. An item may be found in a
// submenu, so a lookup yields an ItemRef of menu and index, and changes and repaints then go to
// ref.menu, not to m_hwnd. An ItemRef holds only until items are inserted into or removed from
// that menu.
class MenuMessages {
 public:
  MenuMessages(WindowSystem &ws, HWND hwnd) : m_ws(ws), m_menus(Menus(ws)), m_hwnd(hwnd) {}

  bool Handle(USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT &result);

 private:
  // The low half of mp1 is the item's id, the high half tells whether submenus are searched too.
  std::optional<ItemRef> Find(MPARAM mp1) const {
    return m_menus.Locate(m_hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != FALSE);
  }
  // Checks nothing, so `ref` must come from a lookup just made; the pointer lasts until the
  // model's items next change.
  MenuEntry *Entry(const ItemRef &ref) const { return m_menus.Find(ref.menu)->At(ref.index); }
  // A submenu must be a menu window that is not this menu or above it.
  bool SubmenuOk(const MENUITEM &item, HWND into) const {
    if (!(item.afStyle & MIS_SUBMENU)) return true;
    return m_menus.IsMenu(item.hwndSubMenu) && !m_menus.Reaches(item.hwndSubMenu, into);
  }
  // Makes the menu that holds the item the owner of the submenu's window. Call it after SubmenuOk
  // has passed and the item is in place.
  void Adopt(const MENUITEM &item, HWND into) {
    if (!(item.afStyle & MIS_SUBMENU)) return;
    if (Window *sub = m_ws.Tree().Find(item.hwndSubMenu)) sub->SetOwner(into);
  }
  // The model knows nothing of windows, so whoever changes it must ask for the repaint here.
  void Changed(HWND menu) {
    if (Window *w = m_ws.Tree().Find(menu)) m_ws.Painting().Invalidate(*w, nullptr, false);
  }

  MRESULT Insert(const MENUITEM *item, PCSZ text);
  MRESULT Delete(MPARAM mp1, bool destroySubmenu);
  MRESULT SetItem(MPARAM mp1, const MENUITEM *item);

  WindowSystem &m_ws;
  MenuTable &m_menus;
  HWND m_hwnd;
};

// Everything that can be refused is checked before the submenu gets its new owner, so a failed
// insert, even one into a full menu, leaves menu and submenu as they were.
MRESULT MenuMessages::Insert(const MENUITEM *item, PCSZ text) {
  MenuModel *model = m_menus.Find(m_hwnd);
  if (!model || !item || !SubmenuOk(*item, m_hwnd)) return FromShort(MIT_ERROR);
  // Without MIS_TEXT the text pointer is not looked at, and the entry gets an empty text.
  std::optional<std::string> copy = (item->afStyle & MIS_TEXT) ? ReadText(text) : std::string();
  if (!copy) return FromShort(MIT_ERROR);
  const SHORT at = model->Insert(*item, std::move(*copy));
  if (at != MIT_ERROR) {
    Adopt(*item, m_hwnd);
    Changed(m_hwnd);
  }
  return FromShort(at);
}

// Answers with the number of items left in the menu that held the item, which may be a submenu.
// When the item is not found, it is the unchanged count of this menu.
MRESULT MenuMessages::Delete(MPARAM mp1, bool destroySubmenu) {
  const auto ref = Find(mp1);
  if (!ref) return MRFROMSHORT(static_cast<USHORT>(m_menus.Find(m_hwnd)->Count()));
  MenuModel &owner = *m_menus.Find(ref->menu);
  std::optional<MenuEntry> gone = owner.RemoveAt(ref->index);
  // Counted before the submenu is destroyed, since that can run window procedures that change the
  // menus.
  const auto left = static_cast<USHORT>(owner.Count());
  Changed(ref->menu);
  // MM_REMOVEITEM leaves the submenu's window alive for the program to use again; MM_DELETEITEM
  // destroys it.
  if (destroySubmenu && gone && (gone->item.afStyle & MIS_SUBMENU) && m_menus.IsMenu(gone->item.hwndSubMenu)) {
    if (Window *sub = m_ws.Tree().Find(gone->item.hwndSubMenu)) m_ws.Lifecycle().Destroy(*sub);
  }
  return MRFROMSHORT(left);
}

// The id in the record picks the item; from mp1 only the submenu flag is used. The item keeps its
// id, text and position, whatever position the record gives.
MRESULT MenuMessages::SetItem(MPARAM mp1, const MENUITEM *item) {
  if (!item) return FromBool(false);
  const auto ref = m_menus.Locate(m_hwnd, item->id, SHORT2FROMMP(mp1) != FALSE);
  if (!ref || !SubmenuOk(*item, ref->menu)) return FromBool(false);
  MenuEntry *e = Entry(*ref);
  // The highlight follows the menu's selection, so the item's present bit is kept and the one
  // passed in is dropped: a highlighted item set to MIA_CHECKED ends up with both bits.
  const USHORT hilite = e->item.afAttribute & MIA_HILITED;
  e->item.afStyle = item->afStyle;
  e->item.afAttribute = static_cast<USHORT>((item->afAttribute & ~MIA_HILITED) | hilite);
  e->item.hwndSubMenu = item->hwndSubMenu;
  e->item.hItem = item->hItem;
  Adopt(*item, ref->menu);
  Changed(ref->menu);
  return FromBool(true);
}

bool MenuMessages::Handle(USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT &result) {
  // Without a model no message is handled here, not even an MM_* one, and the caller goes on with
  // it.
  MenuModel *model = m_menus.Find(m_hwnd);
  if (!model) return false;
  switch (msg) {
    case MM_INSERTITEM:
      result = Insert(static_cast<const MENUITEM *>(PVOIDFROMMP(mp1)), static_cast<PCSZ>(PVOIDFROMMP(mp2)));
      return true;
    case MM_DELETEITEM:
    case MM_REMOVEITEM:
      result = Delete(mp1, msg == MM_DELETEITEM);
      return true;
    case MM_QUERYITEM: {
      auto *out = static_cast<MENUITEM *>(PVOIDFROMMP(mp2));
      const auto ref = Find(mp1);
      // ItemAt fills in the position, which the stored record holds as zero.
      if (ref && out) *out = m_menus.Find(ref->menu)->ItemAt(ref->index);
      result = FromBool(ref && out);
      return true;
    }
    case MM_SETITEM:
      result = SetItem(mp1, static_cast<const MENUITEM *>(PVOIDFROMMP(mp2)));
      return true;
    case MM_QUERYITEMCOUNT:
      result = MRFROMSHORT(static_cast<USHORT>(model->Count()));
      return true;
    case MM_ITEMIDFROMPOSITION: {
      // Positions are signed, so 0xFFFF is read as -1 and answered with MIT_ERROR.
      const auto pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
      const MenuEntry *e = pos >= 0 ? model->At(static_cast<std::size_t>(pos)) : nullptr;
      result = e ? MRFROMSHORT(e->item.id) : FromShort(MIT_ERROR);
      return true;
    }
    case MM_ITEMPOSITIONFROMID: {
      const auto ref = Find(mp1);
      // The position counts within the menu that holds the item, which may be a submenu.
      result = ref ? FromShort(static_cast<SHORT>(ref->index)) : FromShort(MIT_NONE);
      return true;
    }
    case MM_QUERYITEMATTR: {
      const auto ref = Find(mp1);
      result = ref ? MRFROMSHORT(static_cast<USHORT>(Entry(*ref)->item.afAttribute & SHORT1FROMMP(mp2))) : 0;
      return true;
    }
    case MM_SETITEMATTR: {
      const auto ref = Find(mp1);
      if (ref) {
        const USHORT mask = SHORT1FROMMP(mp2);
        const USHORT values = SHORT2FROMMP(mp2);
        USHORT &attr = Entry(*ref)->item.afAttribute;
        // Bits outside the mask stay: attributes 0110 with mask 0011 and values 0001 become 0101
        // in binary.
        attr = static_cast<USHORT>((attr & ~mask) | (values & mask));
        Changed(ref->menu);
      }
      result = FromBool(ref.has_value());
      return true;
    }
    case MM_QUERYITEMRECT: {
      auto *out = static_cast<RECTL *>(PVOIDFROMMP(mp2));
      const auto ref = Find(mp1);
      const Window *w = ref ? m_ws.Tree().Find(ref->menu) : nullptr;
      // The layout is worked out anew for each query. It has one rectangle for each model item, so
      // `at` finds the index that was just looked up.
      if (w && out) *out = LayoutOf(*w, *m_menus.Find(ref->menu)).items.at(ref->index);
      result = FromBool(w && out);
      return true;
    }
    case MM_ISITEMVALID: {
      const auto ref = Find(mp1);
      result = FromBool(ref && !(Entry(*ref)->item.afAttribute & MIA_DISABLED));
      return true;
    }
    case MM_QUERYITEMTEXTLENGTH: {
      const auto ref = m_menus.Locate(m_hwnd, SHORT1FROMMP(mp1), false);
      result = ref ? MRFROMSHORT(static_cast<USHORT>(Entry(*ref)->text.size())) : 0;
      return true;
    }
    case MM_QUERYITEMTEXT: {
      // Find does not fit here: the high half of mp1 is the buffer's size, and it would take any
      // size but zero for the submenu flag.
      const auto ref = m_menus.Locate(m_hwnd, SHORT1FROMMP(mp1), false);
      const USHORT cchMax = SHORT2FROMMP(mp1);
      auto *buffer = static_cast<char *>(PVOIDFROMMP(mp2));
      // A size of zero has to leave here, since cchMax - 1u below would wrap round to a huge
      // length.
      if (!ref || !buffer || cchMax == 0) {
        result = 0;
        return true;
      }
      const std::string &text = Entry(*ref)->text;
      // One place is kept for the zero: a text of 10 characters and a size of 5 copy 4 characters,
      // and the answer is 4.
      const std::size_t n = std::min<std::size_t>(text.size(), cchMax - 1u);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      result = MRFROMSHORT(static_cast<USHORT>(n));
      return true;
    }
    case MM_SETITEMTEXT: {
      const auto ref = m_menus.Locate(m_hwnd, SHORT1FROMMP(mp1), false);
      auto text = ReadText(static_cast<PCSZ>(PVOIDFROMMP(mp2)));
      // A null text pointer empties the item's text, while a text that is too long leaves it as it
      // was.
      if (ref && text) {
        Entry(*ref)->text = std::move(*text);
        Changed(ref->menu);
      }
      result = FromBool(ref && text);
      return true;
    }
    case MM_SETITEMHANDLE: {
      const auto ref = m_menus.Locate(m_hwnd, SHORT1FROMMP(mp1), false);
      if (ref) {
        Entry(*ref)->item.hItem = LONGFROMMP(mp2);
        Changed(ref->menu);
      }
      result = FromBool(ref.has_value());
      return true;
    }
    case MM_SELECTITEM: {
      const USHORT id = SHORT1FROMMP(mp1);
      // Tested before the lookup, which would take MIT_NONE for an item's id.
      if (id == static_cast<USHORT>(MIT_NONE)) {
        model->Select(std::nullopt);
        Changed(m_hwnd);
        result = FromBool(true);
        return true;
      }
      const auto ref = Find(mp1);
      if (ref) {
        // Only the menu that holds the item changes its selection; that of the menus above it
        // stays.
        m_menus.Find(ref->menu)->Select(ref->index);
        Changed(ref->menu);
      }
      result = FromBool(ref.has_value());
      return true;
    }
    case MM_QUERYSELITEMID: {
      const auto sel = model->Selected();
      // The model keeps its selection within its items, so At cannot give null here.
      result = sel ? MRFROMSHORT(model->At(*sel)->item.id) : FromShort(MIT_NONE);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool HandleMenuMessage(WindowSystem &ws, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT &result) {
  return MenuMessages(ws, hwnd).Handle(msg, mp1, mp2, result);
}

}  // namespace pm::menu
