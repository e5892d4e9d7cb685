// SPDX-License-Identifier: MIT
// Keysyms to the runtime's keys, written as KeyChordName spells them.
#include <gtest/gtest.h>

#include "drivers/x11/KeyNames.h"

#include <X11/keysym.h>

namespace pm::x11 {
namespace {

// A key that gives no chord is spelt "", so a row expecting "" passes when KeyChordOf returns
// nothing.
std::string Spelt(KeySym sym, std::string_view text, unsigned int state = 0, unsigned int alt = Mod1Mask) {
  const auto chord = KeyChordOf(sym, text, state, alt);
  return chord ? KeyChordName(*chord) : "";
}

TEST(X11KeyNames, NamesTheKeysMenusAndMessageBoxesUse) {
  struct Case {
    KeySym sym;
    const char *text;
    const char *name;
  };
  // Having text does not make a key nameable: Delete brings one control byte and eacute two bytes
  // of UTF-8, yet both must come out as "".
  const Case cases[] = {
      {XK_Return, "\r", "Enter"},
      {XK_KP_Enter, "\r", "Enter"},
      {XK_Escape, "\x1b", "Escape"},
      {XK_Tab, "\t", "Tab"},
      {XK_ISO_Left_Tab, "", "Tab"},
      {XK_space, " ", "Space"},
      {XK_Up, "", "Up"},
      {XK_KP_Down, "", "Down"},
      {XK_Left, "", "Left"},
      {XK_Right, "", "Right"},
      {XK_BackSpace, "\b", "Backspace"},
      {XK_a, "a", "a"},
      {XK_A, "A", "A"},
      {XK_question, "?", "?"},
      {XK_F1, "", "F1"},
      {XK_F12, "", "F12"},
      {XK_Shift_L, "", ""},
      {XK_eacute, "\xc3\xa9", ""},
      {XK_Delete, "\x7f", ""},
  };
  // A failure prints the keysym in decimal, so XK_F1 (0xFFBE) shows as 65470.
  for (const Case &c : cases) EXPECT_EQ(Spelt(c.sym, c.text), c.name) << c.sym;
}

TEST(X11KeyNames, ModifiersMakeChords) {
  struct Case {
    KeySym sym;
    const char *text;
    unsigned int state;
    const char *name;
  };
  // Ctrl+c arrives with the text "\x03", so its letter has to come from the keysym. Prefixes keep
  // one order, Ctrl, Alt, Shift, whichever way the state's bits are written.
  const Case cases[] = {
      {XK_space, " ", Mod1Mask, "Alt+Space"},
      {XK_Escape, "\x1b", ShiftMask, "Shift+Escape"},
      {XK_F4, "", Mod1Mask, "Alt+F4"},
      {XK_ISO_Left_Tab, "", ShiftMask, "Shift+Tab"},
      {XK_A, "A", ShiftMask, "A"},  // the character carries the Shift
      {XK_x, "x", Mod1Mask, "Alt+x"},
      {XK_c, "\x03", ControlMask, "Ctrl+c"},
      {XK_F5, "", ControlMask | Mod1Mask | ShiftMask, "Ctrl+Alt+Shift+F5"},
      {XK_Shift_L, "", ShiftMask, ""},
      {XK_Return, "\r", Mod2Mask, "Enter"},  // Num Lock is no modifier of ours
  };
  // With alt left at its default, Mod1Mask in a row's state means Alt.
  for (const Case &c : cases) EXPECT_EQ(Spelt(c.sym, c.text, c.state), c.name) << c.sym;
}

// Alt is whichever modifiers the keyboard map puts an Alt key on.
TEST(X11KeyNames, AltIsTheModifierTheMapGivesIt) {
  EXPECT_EQ(Spelt(XK_F4, "", Mod4Mask, Mod4Mask), "Alt+F4");
  // A modifier outside the alt mask is dropped and the key keeps its plain name.
  EXPECT_EQ(Spelt(XK_F4, "", Mod1Mask, Mod4Mask), "F4");  // Meta alone on mod1
  // One held bit of a wider mask is enough: state 8 against mask 72 overlaps in 8, though the two
  // are not equal.
  EXPECT_EQ(Spelt(XK_F4, "", Mod1Mask, Mod1Mask | Mod4Mask), "Alt+F4");
}

}  // namespace
}  // namespace pm::x11
