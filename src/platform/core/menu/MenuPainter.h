// SPDX-License-Identifier: MIT
// How menus look: a pull-down's items with their check marks, greyed
// disabled items, separators, submenu arrows and the selected item in the
// selection colours; a bar's items, the system-menu button among them.
#pragma once

#include "core/gpi/PresentationSpace.h"
#include "core/menu/MenuLayout.h"
#include "core/menu/MenuModel.h"

namespace pm::menu {

void PaintPullDown(PresentationSpace &ps, const MenuModel &model, const MenuLayout &layout);
void PaintBar(PresentationSpace &ps, const MenuModel &model, const MenuLayout &layout);

}  // namespace pm::menu
