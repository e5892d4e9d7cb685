// SPDX-License-Identifier: MIT
// Reading UTF-8 one code point at a time. Malformed input never stops the
// reader: each maximal malformed piece (a stray byte, a cut-off sequence, an
// overlong form, a surrogate) comes out as one U+FFFD, so a caller that draws
// one box per unknown code point draws one box per fault.
#pragma once

#include <cstddef>
#include <string_view>

namespace pm::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos >= m_text.size(); }
  // Byte offset of the next code point.
  std::size_t Offset() const { return m_pos; }
  // The next code point; only call when !AtEnd().
  char32_t Next();

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace pm::text
