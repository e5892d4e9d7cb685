// SPDX-License-Identifier: MIT
#include "core/profile/ProfileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::profile {
namespace {

// Pins down the text form of a profile and the rules of the model behind it. Most tests parse or
// format a text and compare the resulting profile, its order of names, or the count of skipped
// lines. This helper and the next one list names in stored order, because order is part of what
// must survive a round trip. The last tests work on the model alone, covering erasure and the
// limits on names and data.
std::vector<std::string> applicationNames(const Profile &profile) {
  std::vector<std::string> names;
  for (const auto &[app, keys] : profile.Applications()) names.push_back(app);
  return names;
}

// The application must exist: KeysOf gives null for an unknown one, and the result is dereferenced
// unchecked.
std::vector<std::string> keyNames(const Profile &profile, const std::string &app) {
  std::vector<std::string> names;
  for (const auto &[key, data] : *profile.KeysOf(app)) names.push_back(key);
  return names;
}

TEST(ProfileText, FormatsCommentSectionsAndHexLines) {
  Profile profile;
  profile.Set("Zoomlet", "Position", Bytes{0x0a, 0x00, 0xff});
  profile.Set("Zoomlet", "Factor", Bytes{0x02});
  profile.Set("Other app", "k", Bytes{});
  const std::string text = FormatProfile(profile);

  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with a comment.
  ASSERT_EQ(text.rfind("; ", 0), 0U) << text;
  // The leading newline pins the heading to the start of a line. Position comes before Factor
  // because it was set first; sorting would swap them.
  EXPECT_NE(text.find("\n[Zoomlet]\nPosition=0a00ff\nFactor=02\n"), std::string::npos) << text;
  // An entry with no data keeps its line, so it stays distinct from a missing key.
  EXPECT_NE(text.find("\n[Other app]\nk=\n"), std::string::npos) << text;
  const ParsedProfile parsed = ParseProfile(text);
  EXPECT_EQ(parsed.profile, profile);
  EXPECT_EQ(parsed.skippedLines, 0U);
}

TEST(ProfileText, KeepsFileOrderAndAppendsNewNames) {
  ParsedProfile parsed = ParseProfile("[B]\nz=01\na=02\n[A]\nm=03\n");
  EXPECT_EQ(applicationNames(parsed.profile), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(keyNames(parsed.profile, "B"), (std::vector<std::string>{"z", "a"}));

  parsed.profile.Set("B", "z", Bytes{0x09});  // replaced in place
  parsed.profile.Set("B", "b", Bytes{0x04});
  // "0" sorts before "A" and "B", so finding it last shows that new names are appended, not sorted
  // in.
  parsed.profile.Set("0", "n", Bytes{0x05});
  const Profile again = ParseProfile(FormatProfile(parsed.profile)).profile;
  EXPECT_EQ(applicationNames(again), (std::vector<std::string>{"B", "A", "0"}));
  EXPECT_EQ(keyNames(again, "B"), (std::vector<std::string>{"z", "a", "b"}));
  EXPECT_EQ(*again.Find("B", "z"), Bytes{0x09});
}

// A later value replaces the earlier one without moving the key: x ends as 04 but still stands
// before z.
TEST(ProfileText, RepeatedSectionsMergeIntoTheFirst) {
  const ParsedProfile parsed = ParseProfile("[A]\nx=01\n[B]\ny=02\n[A]\nz=03\nx=04\n");
  EXPECT_EQ(applicationNames(parsed.profile), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(keyNames(parsed.profile, "A"), (std::vector<std::string>{"x", "z"}));
  EXPECT_EQ(*parsed.profile.Find("A", "x"), Bytes{0x04});
  EXPECT_EQ(parsed.skippedLines, 0U);
}

TEST(ProfileText, ReadsHandEditedLines) {
  // One text covers blanks around names, brackets and values, Windows line ends, capital hex
  // digits and an indented comment. None of these may count as a skipped line.
  const ParsedProfile parsed = ParseProfile("; mine\n\n  [ Zoomlet ]  \r\n\t Position = 0A0B \r\n   ; note\n");
  Profile expected;
  expected.Set("Zoomlet", "Position", Bytes{0x0a, 0x0b});
  EXPECT_EQ(parsed.profile, expected);
  EXPECT_EQ(parsed.skippedLines, 0U);
}

// The longest name the API takes, every byte escaped, over the largest entry:
// the line must stay within what the reader accepts.
TEST(ProfileText, LargestEntryUnderLongestNameRoundTrips) {
  // "=" separates key from data, so a name made of it comes back whole only if each one is
  // escaped.
  const std::string name(kMaxNameBytes, '=');
  Profile profile;
  profile.Set(name, name, Bytes(kMaxDataBytes, 0xab));
  const ParsedProfile parsed = ParseProfile(FormatProfile(profile));
  EXPECT_EQ(parsed.profile, profile);
  EXPECT_EQ(parsed.skippedLines, 0U);
}

TEST(ProfileText, SkipsDataLargerThanTheApiCanHold) {
  // Two digits make a byte, so this is one byte more than an entry may hold. Only that line is
  // lost; the one after it is still read.
  const ParsedProfile parsed = ParseProfile("[A]\nbig=" + std::string(2 * (kMaxDataBytes + 1), '0') + "\nok=01\n");
  EXPECT_EQ(parsed.profile.Find("A", "big"), nullptr);
  EXPECT_EQ(*parsed.profile.Find("A", "ok"), Bytes{0x01});
  EXPECT_EQ(parsed.skippedLines, 1U);
}

TEST(ProfileModel, LastKeyTakesItsApplicationAlong) {
  Profile profile;
  profile.Set("A", "x", Bytes{1});
  profile.Set("A", "y", Bytes{2});
  EXPECT_TRUE(profile.Erase("A", "x"));
  EXPECT_NE(profile.KeysOf("A"), nullptr);
  // False for a key already gone is what lets a caller report "no change" to the store and avoid a
  // write.
  EXPECT_FALSE(profile.Erase("A", "x"));
  EXPECT_TRUE(profile.Erase("A", "y"));
  EXPECT_EQ(profile.KeysOf("A"), nullptr);
  EXPECT_TRUE(profile.Applications().empty());
}

TEST(ProfileModel, RefusesNamesNoCallerCouldSpell) {
  Profile profile;
  // Empty, with an embedded NUL, and one byte too long. The explicit length 3 keeps the NUL, at
  // which a plain literal would have ended.
  for (const std::string &bad : {std::string(), std::string("a\0b", 3), std::string(kMaxNameBytes + 1, 'n')}) {
    EXPECT_THROW(profile.Set(bad, "k", Bytes{}), std::invalid_argument);
    EXPECT_THROW(profile.Set("a", bad, Bytes{}), std::invalid_argument);
  }
  EXPECT_THROW(profile.Set("a", "k", Bytes(kMaxDataBytes + 1)), std::invalid_argument);
  // A refused Set must leave nothing behind, not even an empty application "a" made before the key
  // was checked.
  EXPECT_TRUE(profile.Applications().empty());
}

}  // namespace
}  // namespace pm::profile
