// SPDX-License-Identifier: MIT
// This executable carries no resource table.
#include <gtest/gtest.h>

#include "core/resource/DefaultIcon.h"
#include "core/resource/FindResource.h"
#include "core/resource/ProgramIcon.h"
#include "pmres.h"

namespace pm::resource {
namespace {

TEST(NoResourceTable, LookupsFindNothing) {
  EXPECT_EQ(ExecutableResourceTable(), nullptr);
  EXPECT_TRUE(FindResource(NULLHANDLE, RT_POINTER, 1).empty());
  EXPECT_EQ(ProgramIcon(NULLHANDLE, 1), DefaultIcon());
}

}  // namespace
}  // namespace pm::resource
