// SPDX-License-Identifier: MIT
#include "core/resource/ResourceSource.h"

#include <gtest/gtest.h>

#include <string>

namespace pm::resource {
namespace {

TEST(ResourceSource, TypesAreNumbersOrNames) {
  struct Case {
    const char *text;
    std::optional<USHORT> type;
  };
  // Numbers must lie in 1 to 65535: 0 is refused, and 65536 no longer fits a USHORT. The whole
  // text has to match, so a leading space or a trailing letter is refused, as is a name in lower
  // case.
  for (const Case &c :
       {Case{"RT_POINTER", 1}, Case{"RT_RCDATA", 9}, Case{"1", 1}, Case{"300", 300}, Case{"65535", 65535},
        Case{"0", std::nullopt}, Case{"65536", std::nullopt}, Case{"-1", std::nullopt}, Case{"1x", std::nullopt},
        Case{"", std::nullopt}, Case{"rt_pointer", std::nullopt}, Case{" 1", std::nullopt}}) {
    EXPECT_EQ(ParseResourceType(c.text), c.type) << c.text;
  }
}

TEST(ResourceSource, IdsAreNumbersOnly) {
  EXPECT_EQ(ParseResourceId("1"), USHORT{1});
  EXPECT_EQ(ParseResourceId("65535"), USHORT{65535});
  EXPECT_EQ(ParseResourceId("RT_POINTER"), std::nullopt);
  EXPECT_EQ(ParseResourceId("0"), std::nullopt);
}

TEST(ResourceSource, TheSameTypeAndIdTwiceIsRefused) {
  // The first and third inputs share both numbers though their names and bytes differ; the second
  // shares only one with them. Dropping the last input therefore leaves a valid list.
  std::vector<ResourceInput> inputs = {{1, 1, "a", {1}}, {2, 1, "b", {2}}, {1, 1, "c", {3}}};
  EXPECT_THROW(ResourceTableSource(inputs), ResourceSourceError);
  inputs.pop_back();
  EXPECT_NO_THROW(ResourceTableSource(inputs));
}

std::size_t Count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ResourceSource, AFileNameCannotEndItsComment) {
  // Copied unchanged, the name would close the comment early and open another, giving two of each
  // marker instead of one.
  const std::string source = ResourceTableSource({{1, 1, "evil*/ int x; /*\n", {1}}});
  EXPECT_EQ(Count(source, "/*"), 1u);
  EXPECT_EQ(Count(source, "*/"), 1u);
}

}  // namespace
}  // namespace pm::resource
