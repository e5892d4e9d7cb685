// SPDX-License-Identifier: MIT
#include "core/text/Wrap.h"

#include <cstdint>

#include "core/text/Utf8.h"

namespace pm::text {
namespace {

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::size_t SkipBlanks(std::string_view s, std::size_t pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  return pos;
}

enum class Stop { End, Newline, Wrap };

struct LineEnd {
  std::size_t at;
  Stop stop;
};

// The blanks at a wrap belong to no line; when nothing but blanks is left of
// the paragraph, the line simply ends it.
LineEnd WrapAt(std::string_view text, std::size_t at) {
  std::size_t next = SkipBlanks(text, at);
  if (next == text.size()) return {next, Stop::End};
  if (text[next] == '\n') return {next, Stop::Newline};
  return {at, Stop::Wrap};
}

// Where the line that starts at `start` ends: at the end of the text or a
// newline when all of it fits, else at the last break that fits, else where
// it spills. Nothing much past that point is read, so a huge text costs no
// more than the lines taken from it.
LineEnd FindLineEnd(const Font &font, std::string_view text, std::size_t start, LONG width) {
  Utf8Reader reader(text.substr(start));
  std::int64_t x = 0;
  std::size_t lastBlank = 0;  // relative to start; 0 = no break found yet
  bool sawInk = false;
  while (!reader.AtEnd()) {
    std::size_t at = reader.Offset();
    char32_t cp = reader.Next();
    if (cp == U'\n') return {start + at, Stop::Newline};
    x += font.Advance(cp);
    if (x > width && at > 0) return WrapAt(text, start + (cp == U' ' || lastBlank == 0 ? at : lastBlank));
    if (cp != U' ') sawInk = true;
    else if (sawInk) lastBlank = at;
  }
  return {text.size(), Stop::End};
}

}  // namespace

WrappedText WrapText(const Font &font, std::string_view text, LONG width, std::size_t maxLines) {
  WrappedText out;
  if (text.empty()) return out;
  std::size_t pos = 0;
  while (true) {
    const LineEnd end = FindLineEnd(font, text, pos, width);
    const std::string_view line = TrimTrailingBlanks(text.substr(pos, end.at - pos));
    // Indentation that alone fills a line is not worth a line of its own.
    if (end.stop == Stop::Wrap && line.empty()) {
      pos = SkipBlanks(text, end.at);
      continue;
    }
    if (out.lines.size() == maxLines) {
      out.truncated = true;
      return out;
    }
    out.lines.push_back(line);
    if (end.stop == Stop::End) return out;
    pos = end.stop == Stop::Newline ? end.at + 1 : SkipBlanks(text, end.at);
  }
}

}  // namespace pm::text
