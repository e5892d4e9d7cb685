// SPDX-License-Identifier: MIT
// Which key symbol a key press means, from the server's keyboard mapping,
// chosen by the modifiers held as X's own clients choose (Shift, Caps Lock,
// Num Lock on the keypad), and the text it types, as far as the runtime's
// key names need it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/x11/XConnection.h"

namespace pm::x11 {

using KeySymbol = std::uint32_t;

class KeyboardMap {
 public:
  explicit KeyboardMap(XConnection &x) : m_x(x) {}

  // The mapping is asked for at the first key, not at the start; again
  // after the server says it changed (MappingNotify).
  void Changed() { m_loaded = false; }
  // The symbol of `code` with the modifiers `state`; 0 for none.
  KeySymbol Symbol(xcb_keycode_t code, std::uint16_t state);
  // The modifier bits an Alt key sets (Mod1 where the server does not say).
  std::uint16_t Alt();

 private:
  // An answer whose counts do not fit it leaves no keys.
  void Load();
  KeySymbol At(xcb_keycode_t code, int column) const;

  XConnection &m_x;
  int m_first = 0;  // the first keycode of the mapping
  int m_count = 0;  // keycodes in it
  int m_perCode = 0;
  std::vector<KeySymbol> m_symbols;
  std::uint16_t m_numLock = 0;  // the modifier bit Num_Lock is on
  std::uint16_t m_alt = XCB_MOD_MASK_1;
  bool m_loaded = false;
};

// The symbol a key whose first two are `first` and `second` means with
// the modifiers `state`, Num Lock being `numLock`'s bit (0: none); 0 for none.
KeySymbol ChooseSymbol(KeySymbol first, KeySymbol second, std::uint16_t state, std::uint16_t numLock);

// The character `sym` types, for the printable ASCII ones and the keypad's;
// empty for any other.
std::string TextOf(KeySymbol sym);

}  // namespace pm::x11
