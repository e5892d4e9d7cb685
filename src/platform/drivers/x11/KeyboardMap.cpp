// SPDX-License-Identifier: MIT
#include "drivers/x11/KeyboardMap.h"

#include <X11/keysym.h>

#include <utility>

namespace pm::x11 {

namespace {

// Turns a keycode and the modifiers held into one key symbol, and a symbol into the text it types.
// Symbol and Alt load the server's tables on first use and again after Changed. At reads a key's
// columns from them, and ChooseSymbol picks between the first two. ChooseSymbol and TextOf work
// from their arguments alone.
bool IsKeypad(KeySymbol sym) { return sym >= XK_KP_Space && sym <= XK_KP_Equal; }

// Latin-1's lower and upper case of `sym`.
std::pair<KeySymbol, KeySymbol> Cases(KeySymbol sym) {
  if (sym >= XK_a && sym <= XK_z) return {sym, sym - (XK_a - XK_A)};
  if (sym >= XK_A && sym <= XK_Z) return {sym + (XK_a - XK_A), sym};
  // The division and multiplication signs sit inside the accented letters' ranges but are no case
  // of each other.
  if (sym >= XK_agrave && sym <= XK_thorn && sym != XK_division) return {sym, sym - (XK_agrave - XK_Agrave)};
  if (sym >= XK_Agrave && sym <= XK_THORN && sym != XK_multiply) return {sym + (XK_agrave - XK_Agrave), sym};
  return {sym, sym};
}

}  // namespace

void KeyboardMap::Load() {
  // Set before anything can fail, so a bad answer is not asked for again at every key, only after
  // Changed.
  m_loaded = true;
  m_symbols.clear();
  m_count = 0;
  m_perCode = 0;
  m_numLock = 0;
  m_alt = XCB_MOD_MASK_1;
  const xcb_setup_t *setup = xcb_get_setup(m_x.Get());
  if (setup->min_keycode < 8 || setup->max_keycode < setup->min_keycode) return;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  // Both requests go out before either answer is awaited, which saves a round trip.
  const auto keyboard = xcb_get_keyboard_mapping(m_x.Get(), setup->min_keycode, static_cast<std::uint8_t>(count));
  const auto modifiers = xcb_get_modifier_mapping(m_x.Get());
  const auto keys = m_x.Answer<xcb_get_keyboard_mapping_reply_t>(keyboard, xcb_get_keyboard_mapping_reply);
  const auto mods = m_x.Answer<xcb_get_modifier_mapping_reply_t>(modifiers, xcb_get_modifier_mapping_reply);
  if (!keys || keys->keysyms_per_keycode == 0) return;
  const std::size_t words = std::size_t{keys->keysyms_per_keycode} * static_cast<std::size_t>(count);
  if (words > keys->length) return;  // more symbols told than sent
  const auto *symbols = xcb_get_keyboard_mapping_keysyms(keys.get());
  m_symbols.assign(symbols, symbols + words);
  m_first = setup->min_keycode;
  m_count = count;
  m_perCode = keys->keysyms_per_keycode;

  // Num Lock's modifier is the row that holds a key of that symbol; Alt's,
  // every row that holds an Alt key, wherever xmodmap put them.
  if (!mods) return;
  const std::size_t perModifier = mods->keycodes_per_modifier;
  // Eight rows of one-byte keycodes, against a length counted in four-byte words.
  if (perModifier * 8 > std::size_t{mods->length} * 4) return;
  m_alt = 0;
  const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mods.get());
  for (std::size_t i = 0; i < perModifier * 8; ++i) {
    // With two keycodes a row, index 7 is in row 3 and gives bit 8, Mod1.
    const auto bit = static_cast<std::uint16_t>(1u << (i / perModifier));
    for (int column = 0; column < m_perCode; ++column) {
      const KeySymbol sym = codes[i] != 0 ? At(codes[i], column) : 0;
      if (sym == XK_Num_Lock) m_numLock = bit;
      if (sym == XK_Alt_L || sym == XK_Alt_R) m_alt |= bit;
    }
  }
}

KeySymbol KeyboardMap::At(xcb_keycode_t code, int column) const {
  if (code < m_first || code >= m_first + m_count || column >= m_perCode) return 0;
  return m_symbols[static_cast<std::size_t>(code - m_first) * static_cast<std::size_t>(m_perCode) +
                   static_cast<std::size_t>(column)];
}

// As X's clients read a key's first group: the second symbol shifted, or
// the first one's upper case where there is no second.
KeySymbol KeyboardMap::Symbol(xcb_keycode_t code, std::uint16_t state) {
  if (!m_loaded) Load();
  return ChooseSymbol(At(code, 0), At(code, 1), state, m_numLock);
}

std::uint16_t KeyboardMap::Alt() {
  if (!m_loaded) Load();
  return m_alt;
}

KeySymbol ChooseSymbol(KeySymbol first, KeySymbol second, std::uint16_t state, std::uint16_t numLock) {
  // A key with the single symbol 'a' is read as the pair 'a', 'A'.
  const auto [lower, upper] = second == 0 ? Cases(first) : std::pair{first, second};
  const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  const bool lock = (state & XCB_MOD_MASK_LOCK) != 0;
  KeySymbol sym = 0;
  // Num Lock turns Shift round on the keypad: KP_Home with KP_7 gives KP_7, and KP_Home while
  // Shift is held.
  if (numLock != 0 && (state & numLock) != 0 && IsKeypad(second)) {
    sym = shift ? lower : upper;
  } else if (!shift) {
    // Caps Lock changes letters only: '1' stays '1'.
    sym = lock ? Cases(lower).second : lower;
  } else {
    sym = lock ? Cases(upper).second : upper;
  }
  return sym == XK_VoidSymbol ? 0 : sym;
}

std::string TextOf(KeySymbol sym) {
  if (sym > XK_space && sym <= XK_asciitilde) return std::string(1, static_cast<char>(sym));
  // These keypad symbols run in ASCII order from '*', so KP_7 lies 13 past KP_Multiply and gives
  // '7'.
  if (sym >= XK_KP_Multiply && sym <= XK_KP_9) return std::string(1, static_cast<char>(sym - XK_KP_Multiply + '*'));
  if (sym == XK_KP_Equal) return "=";
  return {};
}

}  // namespace pm::x11
