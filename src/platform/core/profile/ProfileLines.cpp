// SPDX-License-Identifier: MIT
#include "core/profile/ProfileLines.h"

#include "core/profile/Profile.h"

namespace pm::profile {
namespace {

// Splits the text into lines and sorts each into a kind, carrying the current section from one
// line to the next. Next cuts off a line, trims it and passes it to Classify, which hands
// bracketed lines to ClassifySection and decodes names through ReadNameInto. The views returned
// point into the caller's text, which must outlive the reader.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool IsData(std::string_view hex) {
  // No digits at all pass: they are an entry of zero bytes.
  if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxDataBytes) return false;
  for (const char c : hex)
    if (!IsHexDigit(c)) return false;
  return true;
}

}  // namespace

bool ReadNameInto(std::string_view text, std::string &out) {
  // Trimmed before decoding, so a blank written as %20 at either end survives.
  text = Trim(text);
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // "%3D" gives 3 * 16 + 13 = 61, which is '='. Fewer than three characters left, as in "%3", is
    // a bad escape.
    if (text.size() - i < 3 || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return false;
    out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return IsValidName(out);
}

bool ProfileLines::Next() {
  if (m_rest.empty()) return false;
  const std::size_t end = m_rest.find('\n');
  const std::size_t length = end == std::string_view::npos ? m_rest.size() : end + 1;
  m_line = m_rest.substr(0, length);
  m_rest.remove_prefix(length);
  // The limit counts blanks and a carriage return but not the newline.
  const std::string_view bare = EndsLine() ? m_line.substr(0, m_line.size() - 1) : m_line;
  m_kind = Classify(Trim(bare), bare.size() <= kMaxLineBytes);
  return true;
}

ProfileLines::Kind ProfileLines::Classify(std::string_view line, bool withinLimit) {
  // Tested before the limit, so an overlong comment is still Blank, not Unread.
  if (line.empty() || line.front() == ';') return Kind::Blank;
  if (line.front() == '[') return ClassifySection(line, withinLimit);
  if (!withinLimit || !m_inSection) return Kind::Unread;
  // The first '=' separates, so one inside a key has to be written %3D.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return Kind::Unread;
  // Set before the checks, as is m_key: both mean something only when the kind is Entry.
  m_hex = Trim(line.substr(equals + 1));
  if (!ReadNameInto(line.substr(0, equals), m_key) || !IsData(m_hex)) return Kind::Unread;
  return Kind::Entry;
}

// After a section line that cannot be read, its keys have no home: they are
// skipped rather than given to the section before it.
ProfileLines::Kind ProfileLines::ClassifySection(std::string_view line, bool withinLimit) {
  m_inSection =
      withinLimit && line.size() >= 2 && line.back() == ']' && ReadNameInto(line.substr(1, line.size() - 2), m_section);
  return m_inSection ? Kind::Section : Kind::Unread;
}

}  // namespace pm::profile
