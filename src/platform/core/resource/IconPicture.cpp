// SPDX-License-Identifier: MIT
#include "core/resource/IconPicture.h"

#include <charconv>
#include <string>

namespace pm::resource {
namespace {

// Being noreturn, it lets callers carry on below a failed check as if the check had passed.
[[noreturn]] void Fail(std::size_t line, const std::string &why) {
  throw IconPictureError("line " + std::to_string(line) + ": " + why);
}

// On false p is left as it was, so the caller must not use it.
bool PixelFor(char c, IconPixel &p) {
  switch (c) {
    case '#':
      p = IconPixel::Black;
      return true;
    case 'o':
      p = IconPixel::White;
      return true;
    case '.':
      p = IconPixel::Transparent;
      return true;
    case 'x':
      p = IconPixel::Invert;
      return true;
    default:
      return false;
  }
}

// rows[i] came from source line lines[i], for messages.
Icon Build(const IconPicture &rows, const std::array<std::size_t, Icon::kSize> &lines, POINTL hotspot) {
  Icon icon;
  for (LONG row = 0; row < Icon::kSize; ++row) {
    std::string_view text = rows[static_cast<std::size_t>(row)];
    std::size_t line = lines[static_cast<std::size_t>(row)];
    // Checked before the loop below, which indexes 32 characters without looking at the length.
    if (text.size() != Icon::kSize) Fail(line, "a picture line has 32 characters, not " + std::to_string(text.size()));
    for (LONG x = 0; x < Icon::kSize; ++x) {
      IconPixel p{};
      char c = text[static_cast<std::size_t>(x)];
      if (!PixelFor(c, p)) Fail(line, std::string("'") + c + "' is not one of # o . x");
      // Turns the top-first picture into bottom-up coordinates: row 0 goes to y = 31 and row 31 to
      // y = 0.
      icon.Set(x, Icon::kSize - 1 - row, p);
    }
  }
  // Numbers are parsed without a range, so "hotspot 32 0" or a negative value gets this far and is
  // refused here.
  if (hotspot.x < 0 || hotspot.x >= Icon::kSize || hotspot.y < 0 || hotspot.y >= Icon::kSize)
    throw IconPictureError("the hot spot lies outside the picture");
  icon.SetHotspot(hotspot);
  return icon;
}

bool ReadNumber(std::string_view &rest, LONG &out) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // from_chars skips no blanks itself, which is why the loop above does. It accepts a minus sign
  // but no plus, and reports a number too large for LONG through ec.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
  if (ec != std::errc() || end == rest.data()) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return true;
}

// The caller has already matched the "hotspot" prefix, so substr stays in range. From " 16 16" the
// first read leaves " 16" and the second leaves nothing; anything left over, even a trailing
// space, is an error.
POINTL ReadHotspot(std::string_view text, std::size_t line) {
  POINTL p{};
  std::string_view rest = text.substr(std::string_view("hotspot").size());
  if (!ReadNumber(rest, p.x) || !ReadNumber(rest, p.y) || !rest.empty()) Fail(line, "expected: hotspot X Y");
  return p;
}

}  // namespace

Icon IconFromPicture(const IconPicture &rows, POINTL hotspot) {
  std::array<std::size_t, Icon::kSize> lines{};
  // A built-in picture has no source file, so messages count its rows from 1.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = i + 1;
  return Build(rows, lines, hotspot);
}

// The rows are views into source, not copies, so source must stay alive until Build returns.
Icon IconFromSource(std::string_view source) {
  IconPicture rows{};
  std::array<std::size_t, Icon::kSize> lines{};
  std::size_t count = 0;
  bool haveHotspot = false;
  POINTL hotspot{};
  std::size_t lineNo = 0;
  while (!source.empty()) {
    std::size_t nl = source.find('\n');
    std::string_view text = source.substr(0, nl);
    // A last line without a newline takes everything left, which also ends the loop.
    source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
    ++lineNo;
    // Must precede the blank-line test, or an empty line ending in CR LF would count as a picture
    // line.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text.front() == ';') continue;
    if (text.starts_with("hotspot")) {
      if (haveHotspot) Fail(lineNo, "a second hotspot line");
      hotspot = ReadHotspot(text, lineNo);
      haveHotspot = true;
      continue;
    }
    // Stops a 33rd line before it is written past the end of both arrays.
    if (count == rows.size()) Fail(lineNo, "more than 32 picture lines");
    rows[count] = text;
    lines[count] = lineNo;
    ++count;
  }
  if (!haveHotspot) throw IconPictureError("no hotspot line");
  if (count != rows.size()) throw IconPictureError(std::to_string(count) + " picture lines, not 32");
  return Build(rows, lines, hotspot);
}

}  // namespace pm::resource
