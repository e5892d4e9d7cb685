// SPDX-License-Identifier: MIT
#include "core/text/DisplayText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::text {
namespace {

// Checks how tildes in a label are read, once for the mnemonic alone and once for the characters
// to show. The first part is a table of labels with their expected key; the second steps through a
// label and collects each character with its underline flag.
struct MnemonicCase {
  const char *text;
  char32_t mnemonic;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MnemonicCase &c, std::ostream *os) { *os << c.text; }

class Mnemonic : public testing::TestWithParam<MnemonicCase> {};

TEST_P(Mnemonic, IsTheFirstMarkedCharacterFoldedToLowerCase) {
  EXPECT_EQ(MnemonicOf(GetParam().text), GetParam().mnemonic) << GetParam().text;
}

// Zero means no mnemonic. Pairs are taken from the left: in "a~~~b" the first two tildes make a
// literal one and the third marks the b. The last case expects 0xC9 unchanged, so folding does not
// reach that letter.
INSTANTIATE_TEST_SUITE_P(Texts, Mnemonic,
                         testing::Values(MnemonicCase{"~About", U'a'}, MnemonicCase{"E~xit", U'x'},
                                         MnemonicCase{"~about", U'a'}, MnemonicCase{"Save ~2", U'2'},
                                         MnemonicCase{"~Open ~Save", U'o'}, MnemonicCase{"~~tilde", 0},
                                         MnemonicCase{"a~~~b", U'b'}, MnemonicCase{"~~~~", 0}, MnemonicCase{"end~", 0},
                                         MnemonicCase{"no mark", 0}, MnemonicCase{"", 0},
                                         MnemonicCase{"~\xC3\x89t\xC3\xA9", 0xC9}));

struct Shown {
  char32_t cp;
  bool underlined;
  bool operator==(const Shown &) const = default;
};

std::vector<Shown> Walk(std::string_view text, Tildes tildes) {
  std::vector<Shown> out;
  DisplayText chars(text, tildes);
  DisplayChar c;
  while (chars.Next(c)) out.push_back({c.cp, c.underlined});
  return out;
}

// The doubled tilde becomes one plain character, c gets the underline, the mark before d vanishes
// without effect, and the tilde at the end marks nothing.
TEST(DisplayText, MarksAreTakenOutAndOnlyTheFirstUnderlines) {
  EXPECT_EQ(Walk("a~~b~c~d~", Tildes::Mnemonic),
            (std::vector<Shown>{{U'a', false}, {U'~', false}, {U'b', false}, {U'c', true}, {U'd', false}}));
}

TEST(DisplayText, LiteralTextKeepsEveryTilde) {
  EXPECT_EQ(Walk("~a~", Tildes::Literal), (std::vector<Shown>{{U'~', false}, {U'a', false}, {U'~', false}}));
}

}  // namespace
}  // namespace pm::text
