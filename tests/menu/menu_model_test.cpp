// SPDX-License-Identifier: MIT
// The items of one menu and the search through submenus, without windows.
#include <gtest/gtest.h>

#include "core/menu/MenuModel.h"
#include "core/menu/MenuTable.h"

namespace pm::menu {
namespace {

// Tests the item list of a single menu and the table that links menus by handle, with plain
// numbers as handles and no windows. Item builds the record that goes into a model, and Ids reads
// the resulting order back. The model tests cover positions, copying, the selection and the
// keyboard searches; the table tests then follow submenu handles from one model to the next,
// including a loop.
MENUITEM Item(SHORT pos, USHORT style, USHORT id, USHORT attr = 0, HWND sub = 0) {
  return MENUITEM{pos, style, attr, id, sub, 0};
}

// Lists the ids in index order, so one comparison shows where the insertions ended up.
std::vector<USHORT> Ids(const MenuModel &m) {
  std::vector<USHORT> out;
  for (std::size_t i = 0; i < m.Count(); ++i) out.push_back(m.At(i)->item.id);
  return out;
}

TEST(MenuModel, InsertsWhereAskedAndAnswersThePosition) {
  struct Case {
    SHORT position;
    USHORT id;
    SHORT answer;
  };
  // Each row is inserted after the ones above it.
  const Case cases[] = {
      {MIT_END, 1, 0}, {MIT_END, 2, 1}, {0, 3, 0}, {1, 4, 1}, {99, 5, 4}, {-2, 6, MIT_ERROR}, {-7, 7, MIT_ERROR},
  };
  // One model takes all the rows: 1, then 1 2, then 3 1 2, then 3 4 1 2. Position 99 is past the
  // end and appends at index 4; the negative positions other than MIT_END add nothing.
  MenuModel m;
  for (const Case &c : cases) {
    EXPECT_EQ(m.Insert(Item(c.position, MIS_TEXT, c.id), "x"), c.answer) << "id " << c.id;
  }
  EXPECT_EQ(Ids(m), (std::vector<USHORT>{3, 4, 1, 2, 5}));
  // Id 1 was inserted with MIT_END at index 0 and pushed along by two later rows; the record
  // reports where it is now.
  EXPECT_EQ(m.ItemAt(2).iPosition, 2);
  EXPECT_EQ(m.ItemAt(2).id, 1);
}

TEST(MenuModel, KeepsACopyOfTheRecordAndTheText) {
  MenuModel m;
  MENUITEM item = Item(MIT_END, MIS_TEXT | MIS_SYSCOMMAND, 7, MIA_CHECKED, 0);
  std::string text = "Ma~ximize";
  m.Insert(item, text);
  // Changing the caller's variables after the insertion must not reach the model, since programs
  // reuse one record for many rows.
  item.id = 8;
  text = "changed";
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.At(0)->item.id, 7);
  EXPECT_EQ(m.At(0)->item.afStyle, MIS_TEXT | MIS_SYSCOMMAND);
  EXPECT_EQ(m.At(0)->item.afAttribute, MIA_CHECKED);
  EXPECT_EQ(m.At(0)->text, "Ma~ximize");
  EXPECT_EQ(m.IndexOf(7), 0u);
  EXPECT_FALSE(m.IndexOf(8));
}

TEST(MenuModel, RemovingKeepsTheSelectionOnItsItem) {
  MenuModel m;
  for (USHORT id = 1; id <= 4; ++id) m.Insert(Item(MIT_END, MIS_TEXT, id), "x");
  // Index 2 holds id 3. Removing an item before it moves the selection to 1, inserting one at the
  // front moves it back to 2, and removing id 3 itself leaves no selection.
  m.Select(2);
  EXPECT_TRUE(m.At(2)->item.afAttribute & MIA_HILITED);
  ASSERT_TRUE(m.RemoveAt(0));
  EXPECT_EQ(m.Selected(), 1u);
  EXPECT_EQ(m.At(1)->item.id, 3);
  m.Insert(Item(0, MIS_TEXT, 9), "x");
  EXPECT_EQ(m.Selected(), 2u);
  ASSERT_TRUE(m.RemoveAt(2));
  EXPECT_FALSE(m.Selected());
  EXPECT_FALSE(m.RemoveAt(7));
  m.Select(1);
  m.Select(0);
  EXPECT_FALSE(m.At(1)->item.afAttribute & MIA_HILITED) << "only the selected item is hilited";
  // An index past the end clears the selection instead of keeping the old one.
  m.Select(50);
  EXPECT_FALSE(m.Selected());
}

TEST(MenuModel, SkipsSeparatorsAndDisabledItemsAndWraps) {
  MenuModel m;
  m.Insert(Item(MIT_END, MIS_TEXT, 1), "~Restore");             // 0
  m.Insert(Item(MIT_END, MIS_SEPARATOR, 2), "");                // 1
  m.Insert(Item(MIT_END, MIS_TEXT, 3, MIA_DISABLED), "~Size");  // 2
  m.Insert(Item(MIT_END, MIS_TEXT, 4), "Mi~nimize");            // 3
  struct Case {
    std::optional<std::size_t> from;
    int step;
    std::optional<std::size_t> next;
  };
  // Only indices 0 and 3 can be chosen. With no start, a step of 1 begins at the top and -1 at the
  // bottom; starting on the separator at 1 and going down passes the disabled item and gives 3.
  const Case cases[] = {
      {std::nullopt, 1, 0}, {std::nullopt, -1, 3}, {0, 1, 3}, {3, 1, 0}, {0, -1, 3}, {3, -1, 0}, {1, 1, 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(m.NextSelectable(c.from, c.step), c.next) << (c.from ? static_cast<int>(*c.from) : -1) << " " << c.step;
  }
  // With nothing to choose, the wrapping search has to end rather than go round for ever.
  MenuModel none;
  none.Insert(Item(MIT_END, MIS_SEPARATOR, 1), "");
  EXPECT_FALSE(none.NextSelectable(std::nullopt, 1));
  EXPECT_FALSE(MenuModel().NextSelectable(std::nullopt, 1));
}

TEST(MenuModel, FindsTheItemOfAMnemonicInEitherCase) {
  MenuModel m;
  m.Insert(Item(MIT_END, MIS_TEXT, 1), "~Restore");
  m.Insert(Item(MIT_END, MIS_TEXT, 2, MIA_DISABLED), "~Move");
  m.Insert(Item(MIT_END, MIS_TEXT, 3), "Mi~nimize");
  m.Insert(Item(MIT_END, MIS_TEXT, 4), "Plain");
  struct Case {
    char32_t key;
    std::optional<std::size_t> item;
  };
  // M finds nothing, as "~Move" is disabled and the tilde of "Mi~nimize" marks the n; P finds
  // nothing because "Plain" has no tilde.
  const Case cases[] = {
      {U'r', 0}, {U'R', 0}, {U'n', 2}, {U'N', 2}, {U'm', std::nullopt}, {U'p', std::nullopt}, {0, std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(m.ItemForMnemonic(c.key), c.item) << static_cast<unsigned>(c.key);
}

TEST(MenuTable, SearchesSubmenusOnlyWhenAsked) {
  MenuTable t;
  // These references are used after further calls to Add, so adding a menu must not move the
  // models already in the table.
  MenuModel &top = t.Add(10);
  MenuModel &sub = t.Add(20);
  MenuModel &subsub = t.Add(30);
  top.Insert(Item(MIT_END, MIS_TEXT, 1), "a");
  top.Insert(Item(MIT_END, MIS_TEXT | MIS_SUBMENU, 2, 0, 20), "b");
  sub.Insert(Item(MIT_END, MIS_TEXT | MIS_SUBMENU, 3, 0, 30), "c");
  subsub.Insert(Item(MIT_END, MIS_TEXT, 4), "d");
  subsub.Insert(Item(MIT_END, MIS_TEXT, 1), "also 1");

  struct Case {
    USHORT id;
    bool deep;
    HWND menu;  // 0: not found
    std::size_t index;
  };
  // Id 1 is in menu 10 and again in menu 30, and the deep search must answer with the one in 10,
  // where it started.
  const Case cases[] = {
      {1, false, 10, 0}, {2, false, 10, 1}, {4, false, 0, 0}, {4, true, 30, 0},
      {3, true, 20, 0},  {1, true, 10, 0},  {9, true, 0, 0},
  };
  for (const Case &c : cases) {
    const auto found = t.Locate(10, c.id, c.deep);
    if (c.menu == 0) {
      EXPECT_FALSE(found) << c.id;
    } else {
      ASSERT_TRUE(found) << c.id;
      EXPECT_EQ(found->menu, c.menu) << c.id;
      EXPECT_EQ(found->index, c.index) << c.id;
    }
  }
  EXPECT_FALSE(t.Locate(99, 1, true)) << "not a menu";
  EXPECT_TRUE(t.Reaches(10, 10));
  EXPECT_TRUE(t.Reaches(10, 30)) << "30 is under 10";
  EXPECT_FALSE(t.Reaches(30, 10));
  // Menu 30 hangs below 20 alone, so its id 4 can no longer be found from 10.
  t.Remove(20);
  EXPECT_FALSE(t.IsMenu(20));
  EXPECT_FALSE(t.Locate(10, 4, true)) << "a submenu that is gone is not searched";
}

TEST(MenuTable, ALoopOfSubmenusEndsTheSearch) {
  MenuTable t;
  // Menus 1 and 2 name each other as submenus, so a search for an id in neither must notice where
  // it has been.
  t.Add(1).Insert(Item(MIT_END, MIS_SUBMENU, 5, 0, 2), "");
  t.Add(2).Insert(Item(MIT_END, MIS_SUBMENU, 6, 0, 1), "");
  EXPECT_FALSE(t.Locate(1, 42, true));
  EXPECT_TRUE(t.Reaches(2, 1));
}

}  // namespace
}  // namespace pm::menu
