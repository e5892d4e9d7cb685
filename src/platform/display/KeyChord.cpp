// SPDX-License-Identifier: MIT
#include "display/KeyChord.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pm {

namespace {

// In NamedKey's order; Char has none.
constexpr std::array<std::string_view, 22> kNames = {
    "",   "Enter", "Escape", "Tab", "Space", "Backspace", "Up", "Down", "Left", "Right", "F1",
    "F2", "F3",    "F4",     "F5",  "F6",    "F7",        "F8", "F9",   "F10",  "F11",   "F12",
};
// This compares only the count, so names listed in another order than NamedKey still compile and
// parse to the wrong key.
static_assert(kNames.size() == static_cast<std::size_t>(NamedKey::F12) + 1);

// The four-iterator equal also compares lengths, so "Al" does not match "Alt". tolower is
// undefined for negative values, hence the casts.
bool Same(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A space fails here because it has its own NamedKey.
bool Printable(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

bool IsKey(const KeyChord &chord) {
  return chord.named == NamedKey::Char ? Printable(chord.ch)
                                       : static_cast<std::size_t>(chord.named) < kNames.size() && chord.ch == 0;
}

std::optional<KeyChord> ParseKeyChord(std::string_view name) {
  KeyChord chord;
  // A '+' that ends the name is the key itself.
  for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
       plus = name.find('+')) {
    // "Ctrl++" gives "Ctrl" here and leaves "+", whose only plus ends the name and so stops the
    // loop as the key.
    const std::string_view modifier = name.substr(0, plus);
    bool *held = Same(modifier, "Alt")     ? &chord.alt
                 : Same(modifier, "Ctrl")  ? &chord.ctrl
                 : Same(modifier, "Shift") ? &chord.shift
                                           : nullptr;
    // An unknown, empty or repeated modifier refuses the whole name.
    if (!held || *held) return std::nullopt;
    *held = true;
    name.remove_prefix(plus + 1);
  }
  // Entry 0 is skipped because its empty name would match empty text and yield a Char without a
  // character.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (!Same(name, kNames[i])) continue;
    chord.named = static_cast<NamedKey>(i);
    return chord;
  }
  if (name.size() != 1 || !Printable(name[0])) return std::nullopt;
  // Case is kept: "A" gives 'A' with the shift flag still false.
  chord.ch = name[0];
  return chord;
}

std::string KeyChordName(const KeyChord &chord) {
  std::string name;
  if (chord.ctrl) name += "Ctrl+";
  if (chord.alt) name += "Alt+";
  if (chord.shift) name += "Shift+";
  if (chord.named == NamedKey::Char) return name + (Printable(chord.ch) ? chord.ch : '?');
  const auto i = static_cast<std::size_t>(chord.named);
  return name + std::string(i < kNames.size() ? kNames[i] : "?");
}

// F5 is 14 and F1 is 10 in the enum, so F5 gives 5; Right, at 9, gives 0.
int FunctionKeyNumber(const KeyChord &chord) {
  const int n = static_cast<int>(chord.named) - static_cast<int>(NamedKey::F1) + 1;
  return n >= 1 && n <= 12 ? n : 0;
}

}  // namespace pm
