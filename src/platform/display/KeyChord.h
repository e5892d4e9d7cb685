// SPDX-License-Identifier: MIT
// How drivers name a key they hand on: the key itself ("Enter", "F4", "a"),
// after any modifiers held, each followed by '+': "Alt+Space",
// "Shift+Escape", "Ctrl+Alt+Delete". The headless script spells keys the
// same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pm {

struct KeyChord {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  // A named key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left,
  // Right, F1 to F12) as spelt here, or one printable character.
  std::string key;

  bool operator==(const KeyChord &) const = default;
};

// Names and modifiers in any case; nullopt for anything else.
std::optional<KeyChord> ParseKeyChord(std::string_view name);
// The way drivers spell it: modifiers as Ctrl+Alt+Shift+, in that order.
std::string KeyChordName(const KeyChord &chord);
// 1 to 12 for F1 to F12, else 0.
int FunctionKeyNumber(const KeyChord &chord);

}  // namespace pm
