// SPDX-License-Identifier: MIT
// A key as it crosses the seam: the key itself and the modifiers held.
// Drivers make one from their display's key codes and the runtime turns it
// into its key messages, so no name is spelt and parsed back in between.
// Spelt, for scripts and for people, as the key after any modifiers, each
// followed by '+': "Enter", "a", "Alt+Space", "Ctrl+Alt+Shift+F5".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pm {

// The keys with a name; Char is any key that types one printable character.
enum class NamedKey : std::uint8_t {
  Char,
  Enter,
  Escape,
  Tab,
  Space,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyChord {
  NamedKey named = NamedKey::Char;
  char ch = 0;  // NamedKey::Char: the character, '!' to '~' (a Shift held is already in it)
  bool alt = false;
  bool ctrl = false;
  bool shift = false;

  bool operator==(const KeyChord &) const = default;
};

// True for a chord some key makes: a named key, or a printable character.
bool IsKey(const KeyChord &chord);
// Names and modifiers in any case; nullopt for anything else.
std::optional<KeyChord> ParseKeyChord(std::string_view name);
// Modifiers as Ctrl+Alt+Shift+, in that order, then the key's name.
std::string KeyChordName(const KeyChord &chord);
// 1 to 12 for F1 to F12, else 0.
int FunctionKeyNumber(const KeyChord &chord);

}  // namespace pm
