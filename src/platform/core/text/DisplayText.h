// SPDX-License-Identifier: MIT
// A text as the font draws it: UTF-8 decoded and, for menu items and
// buttons, with the platform's mnemonic marks taken out. There a '~' marks
// the next character as the item's mnemonic: the tilde is not drawn and the
// character is underlined; "~~" draws one tilde. Only the first mark counts;
// a later single '~' is dropped and its character drawn plainly, and a '~'
// at the very end is dropped.
#pragma once

#include <string_view>

#include "core/text/Utf8.h"

namespace pm::text {

enum class Tildes { Literal, Mnemonic };

struct DisplayChar {
  char32_t cp = 0;
  bool underlined = false;
};

class DisplayText {
 public:
  DisplayText(std::string_view text, Tildes tildes) : m_reader(text), m_tildes(tildes) {}

  // False at the end of the text.
  bool Next(DisplayChar &out);

 private:
  Utf8Reader m_reader;
  Tildes m_tildes;
  bool m_markSeen = false;
};

// The mnemonic a marked text defines, ASCII letters folded to lower case so
// that a key matches either case; 0 when the text has none.
char32_t MnemonicOf(std::string_view text);

}  // namespace pm::text
