// SPDX-License-Identifier: MIT
// Where a menu's items go, in the menu window's coordinates.
//
// A pull-down stacks its items from the top down inside a one-pixel
// border, with a column on the left for check marks and one on the right
// for the arrow of a submenu; its size follows from its items. A bar (the
// system-menu button, an action bar) puts them side by side across the
// window it is given; an item without text there is a square button.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/menu/MenuModel.h"
#include "core/text/Font.h"
#include "os2def.h"

namespace pm::menu {

struct MenuLayout {
  static constexpr LONG kBorder = 1;
  static constexpr LONG kItemPadding = 2;  // above and below the text
  static constexpr LONG kSeparatorHeight = 6;
  static constexpr LONG kCheckColumn = 16;
  static constexpr LONG kArrowColumn = 14;
  static constexpr LONG kMinWidth = 48;
  static constexpr LONG kBarItemPadding = 6;

  LONG cx = 0;
  LONG cy = 0;
  std::vector<RECTL> items;  // one a model item, in order

  static MenuLayout PullDown(const MenuModel &model, const text::Font &font);
  static MenuLayout Bar(const MenuModel &model, const text::Font &font, LONG cx, LONG cy);
  // The same, `scale` times as large (display/UiScale.h).
  MenuLayout Scaled(LONG scale) const;

  // Any item, separators included.
  std::optional<std::size_t> ItemAt(POINTL pt) const;
};

}  // namespace pm::menu
