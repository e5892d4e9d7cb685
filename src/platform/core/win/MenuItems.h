// SPDX-License-Identifier: MIT
// Where an open menu's item is, for a display that acts on a label as a
// person would (a headless script's `choose`). The menus are the top-level
// menu windows on the screen, the topmost first; only the public menu
// messages are used, so the core knows nothing of menus.
#pragma once

#include <optional>
#include <string_view>

#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

class WindowSystem;

class MenuItems final : public MenuItemFinder {
 public:
  explicit MenuItems(WindowSystem &ws) : m_ws(ws) {}
  std::optional<POINTL> FindMenuItem(std::string_view label) override;

 private:
  WindowSystem &m_ws;
};

}  // namespace pm
