// SPDX-License-Identifier: MIT
#include "display/KeyChord.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pm {

namespace {

// The order matters: F1 sits at index 9 and FunctionKeyNumber looks for Fn at index 8 + n, so a
// name inserted before F12 would shift its numbers.
constexpr std::array<std::string_view, 21> kNamed = {
    "Enter", "Escape", "Tab", "Space", "Backspace", "Up", "Down", "Left", "Right", "F1",  "F2",
    "F3",    "F4",     "F5",  "F6",    "F7",        "F8", "F9",   "F10",  "F11",   "F12",
};

bool Same(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Hands back the table's spelling, so "enter" and "ENTER" both become "Enter"; a single character
// keeps its case.
std::optional<std::string> Key(std::string_view word) {
  for (std::string_view name : kNamed)
    if (Same(word, name)) return std::string(name);
  // Printable ASCII without the blank, which has to be written as Space.
  if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) return std::string(word);
  return std::nullopt;
}

}  // namespace

// Takes modifiers off the front one by one. "ctrl++" loses "ctrl+" and leaves "+", where the plus
// ends the name and so is the key.
std::optional<KeyChord> ParseKeyChord(std::string_view name) {
  KeyChord chord;
  // A '+' that ends the name is the key itself.
  for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
       plus = name.find('+')) {
    const std::string_view modifier = name.substr(0, plus);
    bool *held = Same(modifier, "Alt")     ? &chord.alt
                 : Same(modifier, "Ctrl")  ? &chord.ctrl
                 : Same(modifier, "Shift") ? &chord.shift
                                           : nullptr;
    // A repeated modifier is refused like an unknown one: "Alt+Alt+F4" gives nullopt.
    if (!held || *held) return std::nullopt;
    *held = true;
    name.remove_prefix(plus + 1);
  }
  auto key = Key(name);
  if (!key) return std::nullopt;
  chord.key = std::move(*key);
  return chord;
}

std::string KeyChordName(const KeyChord &chord) {
  std::string name;
  if (chord.ctrl) name += "Ctrl+";
  if (chord.alt) name += "Alt+";
  if (chord.shift) name += "Shift+";
  return name + chord.key;
}

int FunctionKeyNumber(const KeyChord &chord) {
  for (int n = 1; n <= 12; ++n)
    if (chord.key == kNamed[static_cast<std::size_t>(8 + n)]) return n;
  return 0;
}

}  // namespace pm
