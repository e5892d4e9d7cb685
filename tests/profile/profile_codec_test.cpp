// SPDX-License-Identifier: MIT
#include "core/profile/ProfileCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pm::profile {
namespace {

// Fixes how names and data are spelled in the profile text: names with percent escapes, data as
// two hex digits a byte. Each row of the name table is run both ways, so it shows the escaped form
// and that this form reads back to the same bytes. The other tests cover input that the writing
// side does not produce, such as hex digits in the other case, and malformed text, for which the
// readers return nullopt.
struct EscapeCase {
  const char *label;
  std::string name;
  std::string escaped;
};

void PrintTo(const EscapeCase &c, std::ostream *out) { *out << c.label; }

class ProfileNameEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ProfileNameEscape, SpellsTheNameAndReadsItBack) {
  const EscapeCase &c = GetParam();
  EXPECT_EQ(EscapeName(c.name), c.escaped);
  EXPECT_EQ(UnescapeName(c.escaped), c.name);
}

// Blanks are escaped only at the ends of a name, so "  a b " becomes "%20%20a b%20". Well-formed
// UTF-8 stays readable, except for control characters, while bytes that do not form a valid
// character are escaped one by one. The percent sign must be escaped itself: "%41" left as it is
// would read back as "A".
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileNameEscape,
    ::testing::Values(EscapeCase{"ordinary", "Zoomlet", "Zoomlet"},
                      EscapeCase{"inner_blanks", "Window position", "Window position"},
                      EscapeCase{"utf8",
                                 "Gr\xc3\xb6\xc3\x9f"
                                 "e \xe6\x97\xa5\xf0\x9f\x94\x8d",
                                 "Gr\xc3\xb6\xc3\x9f"
                                 "e \xe6\x97\xa5\xf0\x9f\x94\x8d"},
                      EscapeCase{"no_break_space",
                                 "a\xc2\xa0"
                                 "b",
                                 "a\xc2\xa0"
                                 "b"},
                      EscapeCase{"brackets", "[a]", "%5Ba%5D"}, EscapeCase{"equals", "k=v", "k%3Dv"},
                      EscapeCase{"comment_mark", ";x", "%3Bx"}, EscapeCase{"percent", "100%", "100%25"},
                      EscapeCase{"looks_escaped", "%41", "%2541"}, EscapeCase{"newline", "a\nb", "a%0Ab"},
                      EscapeCase{"tab_cr_escape", "\t\r\x1b", "%09%0D%1B"}, EscapeCase{"delete", "\x7f", "%7F"},
                      EscapeCase{"surrounding_blanks", "  a b ", "%20%20a b%20"},
                      EscapeCase{"only_blanks", "  ", "%20%20"}, EscapeCase{"c1_control", "\xc2\x9b", "%C2%9B"},
                      EscapeCase{"stray_bytes",
                                 "\xff"
                                 "a\xc3",
                                 "%FFa%C3"},
                      EscapeCase{"overlong", "\xc0\xaf", "%C0%AF"},
                      EscapeCase{"surrogate", "\xed\xa0\x80", "%ED%A0%80"},
                      EscapeCase{"past_unicode", "\xf4\x90\x80\x80", "%F4%90%80%80"}),
    [](const auto &named) { return std::string(named.param.label); });

TEST(ProfileNameUnescape, AcceptsLowerCaseDigits) { EXPECT_EQ(UnescapeName("%5b%3d"), "[="); }

TEST(ProfileNameUnescape, RejectsIncompleteEscapes) {
  // In "a%%" the second percent sign stands where a hex digit is needed, so it does not count as
  // an escaped percent.
  for (const char *text : {"%", "a%4", "%zz", "%g0", "a%%"}) EXPECT_EQ(UnescapeName(text), std::nullopt) << text;
}

TEST(ProfileHex, WritesLowerCaseTwoDigitsAByte) {
  EXPECT_EQ(ToHex(Bytes{0x00, 0x0a, 0xff, 0x5c}), "000aff5c");
  EXPECT_EQ(ToHex(Bytes{}), "");
}

TEST(ProfileHex, ReadsEitherCase) {
  EXPECT_EQ(FromHex("000AfF5c"), (Bytes{0x00, 0x0a, 0xff, 0x5c}));
  EXPECT_EQ(FromHex(""), Bytes{});
}

TEST(ProfileHex, RejectsOddLengthAndOtherCharacters) {
  // "0g", "0x10" have an even length, so they are refused for their characters alone.
  for (const char *text : {"0", "abc", "0g", " 00", "0x10", "00 "}) EXPECT_EQ(FromHex(text), std::nullopt) << text;
}

}  // namespace
}  // namespace pm::profile
