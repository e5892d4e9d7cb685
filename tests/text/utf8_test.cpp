// SPDX-License-Identifier: MIT
#include "core/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::text {
namespace {

// Checks the decoder by reading byte strings to their end and comparing the code points. The table
// runs from well-formed sequences of each length to broken ones, where the number of replacement
// characters matters as much as their presence. A separate test follows the byte offset. The loop
// ends only because Next moves forward on malformed bytes too.
std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  Utf8Reader reader(text);
  while (!reader.AtEnd()) out.push_back(reader.Next());
  return out;
}

struct Utf8Case {
  const char *name;
  std::string bytes;
  std::vector<char32_t> code_points;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Utf8Case &c, std::ostream *os) { *os << c.name; }

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesOrReplacesEachMalformedPiece) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().code_points); }

constexpr char32_t R = kReplacementChar;

// A sequence cut short counts as one fault: E2 82 before "a" gives one R, and the "a" is then read
// as itself. Where the second byte cannot follow the first, as in E0 80 AF, each byte is a fault
// of its own, so three R. The literals "\x80" and "a" are split because a hex escape would take
// the a as another digit.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8,
                         testing::Values(Utf8Case{"Ascii", "Az~", {U'A', U'z', U'~'}}, Utf8Case{"Empty", "", {}},
                                         Utf8Case{"TwoBytes", "\xC3\xA9", {0xE9}},
                                         Utf8Case{"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
                                         Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}},
                                         Utf8Case{"Largest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
                                         Utf8Case{"StrayContinuation",
                                                  "\x80"
                                                  "a",
                                                  {R, U'a'}},
                                         Utf8Case{"CutOffAtEnd", "a\xE2\x82", {U'a', R}},
                                         Utf8Case{"CutOffBeforeAscii",
                                                  "\xE2\x82"
                                                  "a",
                                                  {R, U'a'}},
                                         Utf8Case{"CutOffBeforeLead", "\xC3\xC3\xA9", {R, 0xE9}},
                                         Utf8Case{"Overlong", "\xC0\xAF", {R, R}},
                                         Utf8Case{"OverlongThree", "\xE0\x80\xAF", {R, R, R}},
                                         Utf8Case{"Surrogate", "\xED\xA0\x80", {R, R, R}},
                                         Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", {R, R, R, R}},
                                         Utf8Case{"InvalidLead", "\xFF\xFE", {R, R}}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(Utf8, OffsetMovesByWholeCodePoints) {
  Utf8Reader reader("a\xC3\xA9\xE2\x82\xAC");
  std::vector<std::size_t> offsets;
  while (!reader.AtEnd()) {
    // Read before Next, so it is the start of the coming character.
    offsets.push_back(reader.Offset());
    reader.Next();
  }
  // The characters take 1, 2 and 3 bytes, so they start at 0, 1 and 3, and the reader stops at 6.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_EQ(reader.Offset(), 6u);
}

}  // namespace
}  // namespace pm::text
