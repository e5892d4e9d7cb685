// SPDX-License-Identifier: MIT
// Menu mode: a bar's pull-down open on the screen, and the loop that
// drives it until an item is chosen or the menu is dismissed.
//
// The session holds the pointer capture and runs a loop of its own, as
// tracking does: pointer messages and keys drive the open menus, every
// other message is dispatched as usual. Open pull-downs are top-level
// pop-ups; a pull-down that is closed goes back to where it came from
// (HWND_OBJECT for a program's submenu).
//
// The root's owner hears of it all: WM_INITMENU before each pull-down
// opens (mp1 the id of the item that opens it, mp2 the pull-down),
// WM_MENUSELECT as the selection moves and when an item is chosen,
// WM_MENUEND when menu mode ends, and then, posted, the chosen item's
// WM_SYSCOMMAND (MIS_SYSCOMMAND items) or WM_COMMAND with the id in the
// low half of mp1 and (CMDSRC_MENU, chosen with the pointer) in mp2.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/menu/MenuLayout.h"
#include "os2def.h"
#include "pmwin.h"

namespace pm {
class Window;
class WindowSystem;
}  // namespace pm

namespace pm::menu {

class MenuTable;

class MenuSession {
 public:
  MenuSession(WindowSystem &ws, HWND root);
  MenuSession(const MenuSession &) = delete;
  MenuSession &operator=(const MenuSession &) = delete;

  // Opens the pull-down of the root's item `item` and runs menu mode; its
  // first item is selected when `selectFirst`. `byPress`: a button press
  // opened it, and its release is no choice. Does nothing while another
  // session runs.
  void Run(std::size_t item, bool selectFirst, bool byPress);
  // MM_ENDMENUMODE: the loop ends at its next turn.
  void End() { m_done = true; }

 private:
  struct Open {
    HWND menu;
    HWND oldParent;
    bool wasVisible;
  };
  struct Hit {
    std::size_t level;
    std::optional<std::size_t> item;
  };
  struct Command {
    USHORT msg;
    USHORT id;
    bool pointer;
  };

  void OnPointer(const QMSG &qmsg);
  void OnKey(const QMSG &qmsg);
  bool OpenSubmenu(std::size_t level, std::size_t item, bool selectFirst);
  void CloseFrom(std::size_t level);
  void Select(std::size_t level, std::optional<std::size_t> item);
  void Choose(std::size_t level, std::size_t item, bool pointer);
  void Finish();

  HWND MenuAt(std::size_t level) const { return level == 0 ? m_root : m_open[level - 1].menu; }
  std::size_t Innermost() const { return m_open.size(); }
  std::optional<Hit> HitTest(POINTL screen) const;
  bool InRoot(POINTL screen) const;
  // The screen rectangle a pull-down of the root's item opens against.
  RECTL RootAnchor(std::size_t item) const;
  MenuLayout LayoutOf(std::size_t level) const;
  HWND Target() const;

  WindowSystem &m_ws;
  MenuTable &m_menus;
  HWND m_root;
  std::vector<Open> m_open;  // level 1 first
  bool m_done = false;
  bool m_closeOnRootRelease = false;
  // The pull-down may open over the press that opened it.
  std::optional<POINTL> m_openingPress;
  std::optional<Command> m_command;
  std::optional<QMSG> m_replay;  // a double click outside, passed on after
};

}  // namespace pm::menu
