#include "core/profile/path_text.h"

#include <gtest/gtest.h>

namespace pm::profile {
namespace {

TEST(PathText, PartsAndJoinsAsTheKernelReadsThem) {
  struct Case {
    const char *path, *parent, *name;
  };
  const Case cases[] = {
      {"a/b/c", "a/b", "c"}, {"/c", "/", "c"}, {"c", "", "c"}, {"a//c", "a", "c"}, {"/", "/", ""},
      {"/a/b/", "/a/b", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(parentOf(c.path), c.parent);
    EXPECT_EQ(fileNameOf(c.path), c.name);
  }
  EXPECT_EQ(joinPath("", "x"), "x");
  EXPECT_EQ(joinPath("/", "x"), "/x");
  EXPECT_EQ(joinPath("a", "x/y"), "a/x/y");
  EXPECT_EQ(joinPath("a/", "x"), "a/x");
}

}  // namespace
}  // namespace pm::profile
