// SPDX-License-Identifier: MIT
#include "core/menu/MenuLayout.h"

#include <algorithm>

#include "gfx/Rect.h"

namespace pm::menu {

namespace {

bool IsSeparator(const MENUITEM &item) { return (item.afStyle & MIS_SEPARATOR) != 0; }

}  // namespace

// Takes two passes, because y grows upwards and the first item's top is known only once all
// heights are added up. With a font 16 high, an item, a separator and an item take 20 + 6 + 20 =
// 46, so cy is 48 and they lie at 27 to 47, 21 to 27 and 1 to 21.
MenuLayout MenuLayout::PullDown(const MenuModel &model, const text::Font &font) {
  MenuLayout out;
  const LONG itemHeight = font.Metrics().height + 2 * kItemPadding;
  LONG textWidth = 0;
  LONG height = 0;
  for (std::size_t i = 0; i < model.Count(); ++i) {
    const MenuEntry &e = *model.At(i);
    height += IsSeparator(e.item) ? kSeparatorHeight : itemHeight;
    if (!IsSeparator(e.item)) textWidth = std::max(textWidth, font.TextWidth(e.text, text::Tildes::Mnemonic));
  }
  out.cx = std::max(kMinWidth, textWidth + kCheckColumn + kArrowColumn + 2 * kBorder);
  out.cy = height + 2 * kBorder;
  LONG top = out.cy - kBorder;
  for (std::size_t i = 0; i < model.Count(); ++i) {
    const LONG h = IsSeparator(model.At(i)->item) ? kSeparatorHeight : itemHeight;
    out.items.push_back({kBorder, top - h, out.cx - kBorder, top});
    top -= h;
  }
  return out;
}

// Items keep their full width even when their sum passes `cx`; nothing wraps or shrinks.
MenuLayout MenuLayout::Bar(const MenuModel &model, const text::Font &font, LONG cx, LONG cy) {
  MenuLayout out;
  out.cx = cx;
  out.cy = cy;
  LONG x = 0;
  for (std::size_t i = 0; i < model.Count(); ++i) {
    const MenuEntry &e = *model.At(i);
    const bool hasText = (e.item.afStyle & MIS_TEXT) && !e.text.empty();
    const LONG w = hasText ? font.TextWidth(e.text, text::Tildes::Mnemonic) + 2 * kBarItemPadding : cy;
    out.items.push_back({x, 0, x + w, cy});
    x += w;
  }
  return out;
}

// Multiplies the finished rectangles instead of laying out again, so borders and padding grow as
// well.
MenuLayout MenuLayout::Scaled(LONG scale) const {
  MenuLayout out;
  out.cx = cx * scale;
  out.cy = cy * scale;
  for (const RECTL &r : items)
    out.items.push_back({r.xLeft * scale, r.yBottom * scale, r.xRight * scale, r.yTop * scale});
  return out;
}

// The index found is also the item's position in the model, since both layouts push one rectangle
// for each model item.
std::optional<std::size_t> MenuLayout::ItemAt(POINTL pt) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (RectContains(items[i], pt)) return i;
  }
  return std::nullopt;
}

}  // namespace pm::menu
