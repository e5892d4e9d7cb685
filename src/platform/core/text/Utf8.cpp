// SPDX-License-Identifier: MIT
#include "core/text/Utf8.h"

namespace pm::text {
namespace {

struct LeadByte {
  int continuations;   // bytes that must follow
  unsigned char low;   // allowed range of the first continuation byte,
  unsigned char high;  // narrowed to exclude overlongs, surrogates, > U+10FFFF
  char32_t bits;
};

bool Classify(unsigned char b, LeadByte &lead) {
  if (b >= 0xC2 && b <= 0xDF) lead = {1, 0x80, 0xBF, b & 0x1FU};
  else if (b == 0xE0) lead = {2, 0xA0, 0xBF, b & 0x0FU};
  else if (b == 0xED) lead = {2, 0x80, 0x9F, b & 0x0FU};
  else if (b >= 0xE1 && b <= 0xEF) lead = {2, 0x80, 0xBF, b & 0x0FU};
  else if (b == 0xF0) lead = {3, 0x90, 0xBF, b & 0x07U};
  else if (b >= 0xF1 && b <= 0xF3) lead = {3, 0x80, 0xBF, b & 0x07U};
  else if (b == 0xF4) lead = {3, 0x80, 0x8F, b & 0x07U};
  else return false;
  return true;
}

}  // namespace

char32_t Utf8Reader::Next() {
  auto b = static_cast<unsigned char>(m_text[m_pos++]);
  if (b < 0x80) return b;
  LeadByte lead{};
  if (!Classify(b, lead)) return kReplacementChar;
  char32_t cp = lead.bits;
  for (int i = 0; i < lead.continuations; ++i) {
    if (AtEnd()) return kReplacementChar;
    auto c = static_cast<unsigned char>(m_text[m_pos]);
    unsigned char low = i == 0 ? lead.low : 0x80;
    unsigned char high = i == 0 ? lead.high : 0xBF;
    if (c < low || c > high) return kReplacementChar;  // c starts the next piece
    cp = (cp << 6) | (c & 0x3FU);
    ++m_pos;
  }
  return cp;
}

}  // namespace pm::text
