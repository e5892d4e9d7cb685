// SPDX-License-Identifier: MIT
// Keys as they cross the seam, and as scripts and people spell them.
#include "display/KeyChord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm {
namespace {

// Checks that key names and KeyChord values translate into each other. ParseKeyChord reads a
// spelling, KeyChordName prints the one standard spelling, and parsing that again must give the
// same chord. Tables cover chosen names and refusals, then a loop tries the keys with all modifier
// combinations.
TEST(KeyChord, NamesParseToTheirChordAndPrintBackInOneSpelling) {
  struct Case {
    const char *name;
    KeyChord chord;
    const char *printed;
  };
  // Case is ignored for named keys and modifiers but kept for single characters. Modifiers may
  // come in any order and print as Ctrl, Alt, Shift. In "Alt++" the first plus separates and the
  // second is the key.
  const Case cases[] = {
      {"Enter", {.named = NamedKey::Enter}, "Enter"},
      {"escape", {.named = NamedKey::Escape}, "Escape"},
      {"TAB", {.named = NamedKey::Tab}, "Tab"},
      {"Space", {.named = NamedKey::Space}, "Space"},
      {"backspace", {.named = NamedKey::Backspace}, "Backspace"},
      {"Up", {.named = NamedKey::Up}, "Up"},
      {"down", {.named = NamedKey::Down}, "Down"},
      {"Left", {.named = NamedKey::Left}, "Left"},
      {"RIGHT", {.named = NamedKey::Right}, "Right"},
      {"F1", {.named = NamedKey::F1}, "F1"},
      {"f12", {.named = NamedKey::F12}, "F12"},
      {"a", {.ch = 'a'}, "a"},
      {"A", {.ch = 'A'}, "A"},
      {"7", {.ch = '7'}, "7"},
      {"~", {.ch = '~'}, "~"},
      {"+", {.ch = '+'}, "+"},
      {"Alt++", {.ch = '+', .alt = true}, "Alt++"},
      {"Alt+Space", {.named = NamedKey::Space, .alt = true}, "Alt+Space"},
      {"shift+escape", {.named = NamedKey::Escape, .shift = true}, "Shift+Escape"},
      {"ALT+f4", {.named = NamedKey::F4, .alt = true}, "Alt+F4"},
      {"Shift+Alt+Ctrl+x", {.ch = 'x', .alt = true, .ctrl = true, .shift = true}, "Ctrl+Alt+Shift+x"},
      {"ctrl+c", {.ch = 'c', .ctrl = true}, "Ctrl+c"},
  };
  for (const Case &c : cases) {
    const auto parsed = ParseKeyChord(c.name);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(*parsed, c.chord) << c.name;
    EXPECT_TRUE(IsKey(*parsed)) << c.name;
    EXPECT_EQ(KeyChordName(*parsed), c.printed) << c.name;
    EXPECT_EQ(ParseKeyChord(c.printed), parsed) << c.printed;
  }
}

TEST(KeyChord, WhatNoKeyIsParsesToNothing) {
  // Refused here are repeated or unknown modifiers, a modifier with no key after it or placed
  // after the key, and characters outside printable ASCII.
  for (const char *name : {"", "F13", "F0", "Enterr", "ab", " ", "Alt+", "Alt+Alt+x", "Meta+x", "Alt+Shift+", "+a",
                           "Ctrl", "\x7f", "\xc3\xa9", "Space+Alt"}) {
    EXPECT_FALSE(ParseKeyChord(name)) << name;
  }
}

// Every chord a key makes prints as a name that parses back to it.
TEST(KeyChord, EveryKeyRoundTripsWithEveryModifier) {
  std::vector<KeyChord> keys;
  // Relies on the enumerators from Enter to F12 having consecutive values.
  for (int n = static_cast<int>(NamedKey::Enter); n <= static_cast<int>(NamedKey::F12); ++n)
    keys.push_back({.named = static_cast<NamedKey>(n)});
  // Starts after the blank, which exists only as the named key Space.
  for (char c = '!'; c <= '~'; ++c) keys.push_back({.ch = c});
  for (KeyChord key : keys) {
    // Each bit is one modifier, so 5 means Alt and Shift.
    for (int held = 0; held < 8; ++held) {
      key.alt = (held & 1) != 0;
      key.ctrl = (held & 2) != 0;
      key.shift = (held & 4) != 0;
      EXPECT_TRUE(IsKey(key));
      EXPECT_EQ(ParseKeyChord(KeyChordName(key)), key) << KeyChordName(key);
    }
  }
}

TEST(KeyChord, OnlyKeysAreKeysAndFunctionKeysHaveTheirNumber) {
  EXPECT_FALSE(IsKey({}));
  EXPECT_FALSE(IsKey({.ch = ' '}));
  EXPECT_FALSE(IsKey({.ch = '\x1b'}));
  // A chord holds a named key or a character, never both.
  EXPECT_FALSE(IsKey({.named = NamedKey::Enter, .ch = 'a'}));
  EXPECT_EQ(FunctionKeyNumber({.named = NamedKey::F1}), 1);
  EXPECT_EQ(FunctionKeyNumber({.named = NamedKey::F12, .alt = true}), 12);
  EXPECT_EQ(FunctionKeyNumber({.named = NamedKey::Right}), 0);
  EXPECT_EQ(FunctionKeyNumber({.ch = '1'}), 0);
}

}  // namespace
}  // namespace pm
