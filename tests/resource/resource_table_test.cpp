// SPDX-License-Identifier: MIT
// This executable carries a resource table of test files (CMakeLists.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/resource/DefaultIcon.h"
#include "core/resource/FindResource.h"
#include "core/resource/IconFormat.h"
#include "core/resource/ProgramIcon.h"
#include "pmres.h"

namespace pm::resource {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A function that returns a value cannot use ASSERT_TRUE, so a file that fails to open is
  // recorded as a failure and then yields no bytes.
  EXPECT_TRUE(in) << path;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes Found(HMODULE module, USHORT type, USHORT id) {
  ResourceBytes r = FindResource(module, type, id);
  // Copied into a vector so that it compares directly with FileBytes. A lookup that finds nothing
  // gives an empty vector, just as a resource of no bytes does.
  return Bytes(r.begin(), r.end());
}

const std::string kData = TEST_DATA_DIR;

TEST(ResourceTable, TheExecutableExportsItsTable) {
  const PmResourceTable *table = ExecutableResourceTable();
  // Stops the test here, before a null table is dereferenced below.
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->version, kResourceTableVersion);
  EXPECT_EQ(table->count, 5u);
}

TEST(ResourceTable, EachResourceHoldsItsFileByteForByte) {
  struct Case {
    USHORT type, id;
    std::string file;
  };
  // Id 7 occurs under two types with different files, and RT_POINTER has two ids, so a lookup
  // matching only the type or only the id would return the wrong bytes.
  for (const Case &c : {Case{RT_POINTER, 1, ZOOMLET_ICON_FILE}, Case{RT_POINTER, 2, kData + "/greeting.txt"},
                        Case{RT_RCDATA, 7, kData + "/all_bytes.bin"}, Case{300, 7, kData + "/greeting.txt"},
                        Case{RT_RCDATA, 65535, kData + "/empty.bin"}}) {
    const Bytes want = FileBytes(c.file);
    EXPECT_EQ(Found(NULLHANDLE, c.type, c.id), want) << c.type << "/" << c.id;
  }
  // Pins the length itself, since the comparison above would also hold if both sides were cut
  // short.
  EXPECT_EQ(Found(NULLHANDLE, RT_RCDATA, 7).size(), 256u);
}

TEST(ResourceTable, OtherTypesIdsAndModulesFindNothing) {
  struct Case {
    HMODULE module;
    USHORT type, id;
  };
  // Near misses of entries that exist: 7/300 is 300/7 with type and id swapped, RT_RCDATA 1
  // borrows an id used under RT_POINTER, and the last case is wrong only in its module.
  for (const Case &c : {Case{NULLHANDLE, RT_POINTER, 3}, Case{NULLHANDLE, RT_RCDATA, 1}, Case{NULLHANDLE, 7, 300},
                        Case{NULLHANDLE, RT_BITMAP, 1}, Case{5, RT_POINTER, 1}}) {
    EXPECT_TRUE(FindResource(c.module, c.type, c.id).empty()) << c.module << " " << c.type << "/" << c.id;
  }
}

TEST(ResourceTable, ProgramIconFallsBackToTheDefault) {
  auto zoomlet = DecodeIcon(FileBytes(ZOOMLET_ICON_FILE));
  ASSERT_TRUE(std::holds_alternative<Icon>(zoomlet));
  EXPECT_EQ(ProgramIcon(NULLHANDLE, 1), std::get<Icon>(zoomlet));
  // Shows that the match above did not come from the fallback, which would return the default
  // icon.
  EXPECT_NE(ProgramIcon(NULLHANDLE, 1), DefaultIcon());
  EXPECT_EQ(ProgramIcon(NULLHANDLE, 2), DefaultIcon());  // present, but not an icon
  EXPECT_EQ(ProgramIcon(NULLHANDLE, 9), DefaultIcon());  // absent
}

}  // namespace
}  // namespace pm::resource
