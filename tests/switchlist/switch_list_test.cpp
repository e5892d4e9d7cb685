// SPDX-License-Identifier: MIT
// The task list's entries, without windows.
#include <gtest/gtest.h>

#include <cstring>

#include "core/switchlist/SwitchList.h"

namespace pm {
namespace {

// Checks the task list as a plain container, with window handles that are mere numbers. A helper
// fills in a zeroed record, and each test of the container adds such records to a list of its own,
// then reads back handles, order and titles. One test instead pins the byte layout of the record.
SWCNTRL Entry(HWND hwnd, const char *title, UCHAR visibility = SWL_VISIBLE) {
  SWCNTRL e{};
  e.hwnd = hwnd;
  e.uchVisibility = visibility;
  e.fbJump = SWL_NOTJUMPABLE;
  std::strncpy(e.szSwtitle, title, MAXNAMEL);
  return e;
}

TEST(SwitchList, TheRecordHasItsFieldsWhereTheHostPutsThem) {
  EXPECT_EQ(sizeof(SWCNTRL), 84u);
  EXPECT_EQ(offsetof(SWCNTRL, idProcess), 12u);
  EXPECT_EQ(offsetof(SWCNTRL, uchVisibility), 20u);
  // With fReserved at 83, the title has 61 bytes from offset 22 on.
  EXPECT_EQ(offsetof(SWCNTRL, szSwtitle), 22u);
  EXPECT_EQ(offsetof(SWCNTRL, fReserved), 83u);
}

TEST(SwitchList, HandlesAreDistinctAndRemoveOnce) {
  SwitchList list;
  const HSWITCH a = list.Add(Entry(100, "One"));
  const HSWITCH b = list.Add(Entry(200, "Two"));
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_TRUE(list.Remove(a));
  EXPECT_FALSE(list.Remove(a));
  EXPECT_FALSE(list.Remove(0));
  // Added after a removal, when a list that handed out free slots would give a's number again. The
  // remaining entry moves to the front and the new one follows it.
  const HSWITCH c = list.Add(Entry(300, "Three"));
  EXPECT_NE(c, a) << "a handle is not reused";
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Entries()[0].hswitch, b);
  EXPECT_EQ(list.Entries()[0].swctl.hwnd, 200u);
  EXPECT_EQ(list.Entries()[1].hswitch, c);
}

TEST(SwitchList, ListsOnlyVisibleEntries) {
  SwitchList list;
  list.Add(Entry(1, "Zoomlet Magnifier"));
  list.Add(Entry(2, "Hidden", SWL_INVISIBLE));
  // Carries a second flag, so comparing the whole byte with SWL_VISIBLE would wrongly leave it
  // out.
  list.Add(Entry(3, "Grey but listed", SWL_VISIBLE | SWL_GRAYED));
  EXPECT_EQ(list.VisibleTitles(), (std::vector<std::string>{"Zoomlet Magnifier", "Grey but listed"}));
}

TEST(SwitchList, ATitleWithoutItsZeroIsCutAtTheFieldsEnd) {
  SWCNTRL e = Entry(1, "");
  std::memset(e.szSwtitle, 'A', sizeof e.szSwtitle);
  // Sits behind the unterminated title, so reading past the field would add a "B" to it.
  e.fReserved = 'B';
  SwitchList list;
  list.Add(e);
  ASSERT_EQ(list.VisibleTitles().size(), 1u);
  EXPECT_EQ(list.VisibleTitles()[0], std::string(MAXNAMEL, 'A'));
  EXPECT_EQ(list.Entries()[0].swctl.szSwtitle[MAXNAMEL], '\0');
}

}  // namespace
}  // namespace pm
