#include "core/text/wrap.h"

#include <cstdint>

#include "core/text/utf8.h"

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

// Where the line that starts at `start` must end: the end of the paragraph
// when all of it fits, else the last break that fits, else where it spills.
std::size_t LineEnd(const Font &font, std::string_view para, std::size_t start, LONG width) {
  Utf8Reader reader(para.substr(start));
  std::int64_t x = 0;
  std::size_t lastBlank = 0;  // relative to start; 0 = no break found yet
  bool sawInk = false;
  while (!reader.AtEnd()) {
    std::size_t at = reader.Offset();
    char32_t cp = reader.Next();
    x += font.Advance(cp);
    if (x > width && at > 0) {
      if (cp == U' ' || lastBlank == 0) return start + at;
      return start + lastBlank;
    }
    if (cp == U' ') {
      if (sawInk) lastBlank = at;
    } else {
      sawInk = true;
    }
  }
  return para.size();
}

}  // namespace

WrappedText WrapText(const Font &font, std::string_view text, LONG width, std::size_t maxLines) {
  WrappedText out;
  if (text.empty()) return out;
  std::size_t paraStart = 0;
  while (true) {
    std::size_t newline = text.find('\n', paraStart);
    std::string_view para = text.substr(paraStart, newline == std::string_view::npos ? text.npos : newline - paraStart);
    std::size_t pos = 0;
    do {
      if (out.lines.size() == maxLines) {
        out.truncated = true;
        return out;
      }
      std::size_t end = LineEnd(font, para, pos, width);
      std::string_view line = TrimTrailingBlanks(para.substr(pos, end - pos));
      pos = SkipBlanks(para, end);
      // Indentation that alone fills a line is not worth a line of its own.
      if (!line.empty() || pos == para.size()) out.lines.push_back(line);
    } while (pos < para.size());
    if (newline == std::string_view::npos) return out;
    paraStart = newline + 1;
  }
}

}  // namespace pm::text
