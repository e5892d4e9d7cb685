// SPDX-License-Identifier: MIT
// The profile's text one line at a time, as the reader understands it. The
// reader and the in-place writer both go through here, so that what one
// takes for an entry the other does too, and every line neither reads is
// known for what it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm::profile {

// Comfortably holds a line of the largest entry under the longest name.
inline constexpr std::size_t kMaxLineBytes = 256 * 1024;

class ProfileLines {
 public:
  enum class Kind {
    Blank,    // empty, blanks only, or a ";" comment
    Section,  // "[name]": App() is the name
    Entry,    // "key=hex" in a section: App(), Key() and Hex()
    Unread,   // anything else, which the reader skips (and a section line it cannot read ends the section)
  };

  explicit ProfileLines(std::string_view text) : m_rest(text) {}

  // Moves to the next line; false after the last.
  bool Next();

  Kind LineKind() const { return m_kind; }
  // The line as it stands in the text, with its end of line when it has one.
  std::string_view Line() const { return m_line; }
  bool EndsLine() const { return !m_line.empty() && m_line.back() == '\n'; }
  // Whether the line is in a section: false before the first and after a
  // section line that cannot be read, until the next that can.
  bool InSection() const { return m_inSection; }
  const std::string &App() const { return m_section; }
  const std::string &Key() const { return m_key; }
  // Valid hexadecimal, an even number of digits for at most kMaxDataBytes.
  std::string_view Hex() const { return m_hex; }

 private:
  Kind Classify(std::string_view trimmed, bool withinLimit);
  Kind ClassifySection(std::string_view trimmed, bool withinLimit);

  std::string_view m_rest;
  std::string_view m_line;
  Kind m_kind = Kind::Blank;
  bool m_inSection = false;
  std::string m_section;  // reused from line to line: a long file costs no allocation a line
  std::string m_key;
  std::string_view m_hex;
};

// Unescapes a name into out (reusing its storage); false for a bad escape or
// a name no caller could ask for.
bool ReadNameInto(std::string_view text, std::string &out);

}  // namespace pm::profile
