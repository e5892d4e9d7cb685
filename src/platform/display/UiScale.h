// SPDX-License-Identifier: MIT
// How much larger the shell's own windows (menus, message boxes, icon
// titles) are drawn on a screen of many dots an inch: a whole number, so
// each of their pixels becomes a square block and screenshots stay exact.
// A magnified view is never scaled: it shows screen pixels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pm {

// 2 with GDK_SCALE=2 (or more), or at 144 dots an inch or more (Xft.dpi);
// else 1.
int UiScaleFor(const std::optional<std::string> &gdkScale, std::optional<double> dpi);
// Xft.dpi from the text of an X resource database (one "name:\tvalue" a line).
std::optional<double> XftDpi(std::string_view resources);

}  // namespace pm
