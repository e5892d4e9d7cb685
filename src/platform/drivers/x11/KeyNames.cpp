// SPDX-License-Identifier: MIT
#include "drivers/x11/KeyNames.h"

#include <X11/keysym.h>

#include <array>

#include "display/KeyChord.h"

namespace pm::x11 {

namespace {

struct Named {
  KeySym sym;
  const char *name;
};

constexpr std::array kNamed{
    Named{XK_Return, "Enter"},
    Named{XK_KP_Enter, "Enter"},
    Named{XK_Escape, "Escape"},
    Named{XK_Tab, "Tab"},
    Named{XK_ISO_Left_Tab, "Tab"},
    Named{XK_space, "Space"},
    Named{XK_KP_Space, "Space"},
    Named{XK_Up, "Up"},
    Named{XK_KP_Up, "Up"},
    Named{XK_Down, "Down"},
    Named{XK_KP_Down, "Down"},
    Named{XK_Left, "Left"},
    Named{XK_KP_Left, "Left"},
    Named{XK_Right, "Right"},
    Named{XK_KP_Right, "Right"},
    Named{XK_BackSpace, "Backspace"},
    Named{XK_F1, "F1"},
    Named{XK_F2, "F2"},
    Named{XK_F3, "F3"},
    Named{XK_F4, "F4"},
    Named{XK_F5, "F5"},
    Named{XK_F6, "F6"},
    Named{XK_F7, "F7"},
    Named{XK_F8, "F8"},
    Named{XK_F9, "F9"},
    Named{XK_F10, "F10"},
    Named{XK_F11, "F11"},
    Named{XK_F12, "F12"},
};

}  // namespace

std::string KeyName(KeySym sym, std::string_view text, unsigned int state, unsigned int alt) {
  KeyChord chord;
  chord.alt = (state & alt) != 0;
  chord.ctrl = (state & ControlMask) != 0;
  for (const Named &n : kNamed) {
    if (n.sym == sym) chord.key = n.name;
  }
  if (!chord.key.empty()) {
    chord.shift = (state & ShiftMask) != 0;
  } else if (text.size() == 1 && text[0] > ' ' && text[0] < 0x7F) {
    chord.key = std::string(text);  // the character already says whether Shift was held
  } else if (chord.ctrl && sym > XK_space && sym < XK_asciitilde + 1) {
    chord.key = std::string(1, static_cast<char>(sym));  // Ctrl makes a control character of it
  } else {
    return {};
  }
  return KeyChordName(chord);
}

}  // namespace pm::x11
