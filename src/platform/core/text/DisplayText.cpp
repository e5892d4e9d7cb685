// SPDX-License-Identifier: MIT
#include "core/text/DisplayText.h"

namespace pm::text {

bool DisplayText::Next(DisplayChar &out) {
  if (m_reader.AtEnd()) return false;
  char32_t cp = m_reader.Next();
  if (m_tildes == Tildes::Literal || cp != U'~') {
    out = {cp, false};
    return true;
  }
  if (m_reader.AtEnd()) return false;
  cp = m_reader.Next();
  if (cp == U'~') {
    out = {cp, false};
    return true;
  }
  // A doubled tilde returns earlier and leaves m_markSeen alone, so in "~~A~B" the mark on B is
  // still the first.
  out = {cp, !m_markSeen};
  m_markSeen = true;
  return true;
}

// "~~A~B" gives 'b'; characters outside A to Z are returned unfolded.
char32_t MnemonicOf(std::string_view text) {
  DisplayText chars(text, Tildes::Mnemonic);
  DisplayChar c;
  while (chars.Next(c)) {
    if (!c.underlined) continue;
    if (c.cp >= U'A' && c.cp <= U'Z') return c.cp - U'A' + U'a';
    return c.cp;
  }
  return 0;
}

}  // namespace pm::text
