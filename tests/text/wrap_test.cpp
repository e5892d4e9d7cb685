// SPDX-License-Identifier: MIT
#include "core/text/Wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::text {
namespace {

using Lines = std::vector<std::string_view>;

// Checks where text is broken into lines, using widths measured with the system font instead of
// fixed pixel counts. Each table case names a sample text whose width is the limit, so it still
// holds if the glyph widths change. Two further tests cover the line limit, its truncated flag and
// very long input.
struct WrapCase {
  const char *name;
  std::string text;
  std::string fits;  // the width is this text's width ...
  LONG slack;        // ... plus this
  Lines lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAsExpected) {
  const WrapCase &c = GetParam();
  const Font font = SystemFont();
  // 100 lines are more than any case needs, so truncated must stay false.
  WrappedText wrapped = WrapText(font, c.text, font.TextWidth(c.fits) + c.slack, 100);
  EXPECT_EQ(wrapped.lines, c.lines);
  EXPECT_FALSE(wrapped.truncated);
  for (std::string_view line : wrapped.lines) {
    // A line of one character may be wider than the limit, since each line takes at least one;
    // with width 0, "ab" still gives "a" and "b".
    if (line.size() > 1) {
      EXPECT_LE(font.TextWidth(line), font.TextWidth(c.fits) + c.slack) << line;
    }
  }
}

// An empty text has no lines, yet "\n" has two empty ones. Blanks at a break are dropped, and an
// indent too wide for the line leaves no empty line behind, while a text of blanks alone gives
// one. A long word starts on a new line before it is broken: "ab cdefgh" gives "ab", "cde", "fgh".
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrap,
    testing::Values(
        WrapCase{"Empty", "", "abc", 0, {}},
        WrapCase{"Fits", "A screen pixel magnifier.", "A screen pixel magnifier.", 0, {"A screen pixel magnifier."}},
        WrapCase{"BreaksAtTheLastBlankThatFits", "aaa bbb ccc", "aaa bbb", 0, {"aaa bbb", "ccc"}},
        WrapCase{"OnePixelShort", "aaa bbb aaa", "aaa bbb", -1, {"aaa", "bbb", "aaa"}},
        WrapCase{"LongWordIsHardBroken", "abcdefgh", "abc", 0, {"abc", "def", "gh"}},
        WrapCase{"LongWordAfterShortOne", "ab cdefgh", "abc", 0, {"ab", "cde", "fgh"}},
        WrapCase{"NoWidthStillOneCharacterALine", "ab", "", 0, {"a", "b"}},
        WrapCase{"NewlinesBreak", "a\nb", "abc", 0, {"a", "b"}},
        WrapCase{"EmptyLineBetween", "a\n\nb", "abc", 0, {"a", "", "b"}},
        WrapCase{"TrailingNewline", "a\n", "abc", 0, {"a", ""}}, WrapCase{"OnlyANewline", "\n", "abc", 0, {"", ""}},
        WrapCase{"NewlineAfterWrap", "aaa bbb\nc", "aaa", 0, {"aaa", "bbb", "c"}},
        WrapCase{"TrailingBlanksDropped", "abc   ", "abc", 0, {"abc"}},
        WrapCase{"TrailingBlanksBeforeNewline", "abc   \ndef", "abcdef", 0, {"abc", "def"}},
        WrapCase{"OverflowingBlanksBeforeNewline", "abc      \ndef", "abc", 0, {"abc", "def"}},
        WrapCase{"BlanksAtABreakBelongToNoLine", "aaa     bbb", "aaa ", 0, {"aaa", "bbb"}},
        WrapCase{"OnlyBlanks", "    ", "a", 0, {""}}, WrapCase{"IndentKeptWhereItFits", "  ab", "  ab", 0, {"  ab"}},
        WrapCase{"IndentWiderThanTheLine", "      ab", "ab", 0, {"ab"}},
        WrapCase{
            "CodePointsStayWhole", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9", 0, {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Wrap, StopsAtTheLineLimit) {
  const Font font = SystemFont();
  struct Case {
    std::size_t maxLines;
    Lines lines;
    bool truncated;
  };
  // The text needs three lines. A limit of exactly 3 is not a truncation, while 0 is, because text
  // is left over.
  for (const Case &c : {Case{0, {}, true}, Case{2, {"a", "b"}, true}, Case{3, {"a", "b", "c"}, false},
                        Case{9, {"a", "b", "c"}, false}}) {
    WrappedText wrapped = WrapText(font, "a b c", font.TextWidth("a"), c.maxLines);
    EXPECT_EQ(wrapped.lines, c.lines) << c.maxLines;
    EXPECT_EQ(wrapped.truncated, c.truncated) << c.maxLines;
  }
}

TEST(Wrap, AHugeTextCostsOnlyTheLinesAskedFor) {
  const Font font = SystemFont();
  // The first text is one unbroken word and the second nothing but line ends, so both ways of
  // ending a line have to stop at the third.
  for (const std::string &huge : {std::string(20'000'000, 'x'), std::string(20'000'000, '\n')}) {
    WrappedText wrapped = WrapText(font, huge, 100, 3);
    ASSERT_EQ(wrapped.lines.size(), 3u);
    EXPECT_TRUE(wrapped.truncated);
    EXPECT_LE(font.TextWidth(wrapped.lines[0]), 100);
  }
}

}  // namespace
}  // namespace pm::text
