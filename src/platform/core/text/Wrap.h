// SPDX-License-Identifier: MIT
// Word wrapping for message boxes and other multi-line text.
//
// Lines break at blanks; a word wider than the width is broken wherever it
// must be, so that every line holds at least one character; '\n' always
// starts a new line. The blanks at a break belong to neither line, and a
// line's trailing blanks are dropped. An empty text has no lines; otherwise
// each '\n' adds one, so "a\n" is "a" and an empty line.
//
// The caller bounds the work: wrapping stops after maxLines lines, and the
// lines are views into the text, so a huge text costs no more than the lines
// asked for.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/text/Font.h"

namespace pm::text {

struct WrappedText {
  std::vector<std::string_view> lines;
  bool truncated = false;  // text was left over after maxLines lines
};

WrappedText WrapText(const Font &font, std::string_view text, LONG width, std::size_t maxLines);

}  // namespace pm::text
