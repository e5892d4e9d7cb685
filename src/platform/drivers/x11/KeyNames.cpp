// SPDX-License-Identifier: MIT
#include "drivers/x11/KeyNames.h"

#include <X11/keysym.h>

#include <array>

namespace pm::x11 {

namespace {

// Turns a key symbol, its typed text and the modifier bits into a KeyChord. KeyChordOf looks in a
// table first, where several symbols, the keypad's included, can share one named key. Failing that
// it takes a printable character from the text, or from the symbol while Ctrl is held. Any other
// key gives nothing.
struct Named {
  KeySym sym;
  NamedKey key;
};

constexpr std::array kNamed{
    Named{XK_Return, NamedKey::Enter},
    Named{XK_KP_Enter, NamedKey::Enter},
    Named{XK_Escape, NamedKey::Escape},
    Named{XK_Tab, NamedKey::Tab},
    Named{XK_ISO_Left_Tab, NamedKey::Tab},
    Named{XK_space, NamedKey::Space},
    Named{XK_KP_Space, NamedKey::Space},
    Named{XK_Up, NamedKey::Up},
    Named{XK_KP_Up, NamedKey::Up},
    Named{XK_Down, NamedKey::Down},
    Named{XK_KP_Down, NamedKey::Down},
    Named{XK_Left, NamedKey::Left},
    Named{XK_KP_Left, NamedKey::Left},
    Named{XK_Right, NamedKey::Right},
    Named{XK_KP_Right, NamedKey::Right},
    Named{XK_BackSpace, NamedKey::Backspace},
    Named{XK_F1, NamedKey::F1},
    Named{XK_F2, NamedKey::F2},
    Named{XK_F3, NamedKey::F3},
    Named{XK_F4, NamedKey::F4},
    Named{XK_F5, NamedKey::F5},
    Named{XK_F6, NamedKey::F6},
    Named{XK_F7, NamedKey::F7},
    Named{XK_F8, NamedKey::F8},
    Named{XK_F9, NamedKey::F9},
    Named{XK_F10, NamedKey::F10},
    Named{XK_F11, NamedKey::F11},
    Named{XK_F12, NamedKey::F12},
};

}  // namespace

std::optional<KeyChord> KeyChordOf(KeySym sym, std::string_view text, unsigned int state, unsigned int alt) {
  KeyChord chord;
  chord.alt = (state & alt) != 0;
  chord.ctrl = (state & ControlMask) != 0;
  for (const Named &n : kNamed) {
    if (n.sym == sym) chord.named = n.key;
  }
  // Char here means that no row of the table matched.
  if (chord.named != NamedKey::Char) {
    chord.shift = (state & ShiftMask) != 0;
  } else if (text.size() == 1 && text[0] > ' ' && text[0] < 0x7F) {
    chord.ch = text[0];  // the character already says whether Shift was held
  } else if (chord.ctrl && sym > XK_space && sym < XK_asciitilde + 1) {
    // Ctrl+A types 0x01, which the range above rejects, while its symbol is still 0x61 and gives
    // 'a'. The upper bound lets '~' (0x7E) through.
    chord.ch = static_cast<char>(sym);  // Ctrl makes a control character of it
  } else {
    return std::nullopt;
  }
  return chord;
}

}  // namespace pm::x11
