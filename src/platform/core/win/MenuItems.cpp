// SPDX-License-Identifier: MIT
#include "core/win/MenuItems.h"

#include <string>

#include "core/win/WindowSystem.h"
#include "pmmenu.h"

namespace pm {

namespace {

// Finds the screen point at the middle of an open menu's item by its label. Each showing menu is
// asked in turn, through menu messages, for its items' ids, texts and rectangles, and the first
// match ends the search.
std::string Label(std::string text) {
  std::erase(text, '~');
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<POINTL> MenuItems::FindMenuItem(std::string_view label) {
  for (const Window *top : m_ws.Tree().Desktop().Children()) {
    if (top->Class().topLevelKind != TopLevelKind::Menu || !m_ws.Tree().IsShowing(*top)) continue;
    const HWND menu = top->Handle();
    const auto count = SHORT1FROMMR(m_ws.Send(menu, MM_QUERYITEMCOUNT, 0, 0));
    for (USHORT pos = 0; pos < count; ++pos) {
      const USHORT id = SHORT1FROMMR(m_ws.Send(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), 0));
      char text[256] = "";
      m_ws.Send(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
      RECTL r{};
      // Only the item's text is stripped; the caller's label is compared as it stands. "Open"
      // finds an item "~Open", but "~Open" finds nothing.
      if (Label(text) != label) continue;
      // An item that gives no rectangle is passed over, and the search goes on, into later menus
      // too.
      if (!SHORT1FROMMR(m_ws.Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)))) continue;
      const POINTL origin = m_ws.Tree().ScreenOrigin(*top);
      return POINTL{origin.x + (r.xLeft + r.xRight) / 2, origin.y + (r.yBottom + r.yTop) / 2};
    }
  }
  return std::nullopt;
}

}  // namespace pm
