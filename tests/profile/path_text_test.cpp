// SPDX-License-Identifier: MIT
#include "core/profile/PathText.h"

#include <gtest/gtest.h>

namespace pm::profile {
namespace {

// Checks splitting a path into parent and last name, and joining them again, at the edges: a root,
// a bare name, doubled slashes, and a trailing slash, where "/a/b/" gives parent "/a/b" and an
// empty name.
TEST(PathText, PartsAndJoinsAsTheKernelReadsThem) {
  struct Case {
    const char *path, *parent, *name;
  };
  const Case cases[] = {
      {"a/b/c", "a/b", "c"}, {"/c", "/", "c"}, {"c", "", "c"},
      {"a//c", "a", "c"},    {"/", "/", ""},   {"/a/b/", "/a/b", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ParentOf(c.path), c.parent);
    EXPECT_EQ(FileNameOf(c.path), c.name);
  }
  EXPECT_EQ(JoinPath("", "x"), "x");
  EXPECT_EQ(JoinPath("/", "x"), "/x");
  EXPECT_EQ(JoinPath("a", "x/y"), "a/x/y");
  EXPECT_EQ(JoinPath("a/", "x"), "a/x");
}

}  // namespace
}  // namespace pm::profile
