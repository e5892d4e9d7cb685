// SPDX-License-Identifier: MIT
// The menu control's messages, on menu windows made as a program makes
// them: the system pull-down, the program's extension of it, submenu
// search, and what happens to bad input.
#include <cstring>
#include <string>
#include <vector>

#include "MenuHelpers.h"
#include "Runtime.h"

namespace pm::test {
namespace {

// Drives real menu windows through WinSendMsg and checks both the answers and the state left
// behind. The fixture supplies a frame with its system menu and pull-down, and NewMenu adds empty
// menus for tests that want their own. The first tests pin the standard pull-down and the extended
// one row by row; the later ones cover attributes, positions, texts, ownership of submenus and
// refused input. In the messages that take a search flag, TRUE also looks through submenus and
// FALSE stays in the menu addressed.
constexpr USHORT kText = MIS_TEXT | MIS_SYSCOMMAND;

// Holds the three handles most tests start from: the frame, its system-menu control and the
// pull-down below that control.
class MenuWindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // The base class has to come first, because the frame is made on the desktop it sets up.
    RuntimeTest::SetUp();
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON, {20, 30, 140, 130});
    sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_NE(sysMenu, NULLHANDLE);
    // The control's single item carries the pull-down as its submenu, which the first test checks
    // in full.
    pullDown = PullDownOf(sysMenu);
    ASSERT_NE(pullDown, NULLHANDLE);
    Drain();
  }
  HWND NewMenu() {
    // Parked under HWND_OBJECT, so it is not on the desktop; the frame is its owner. It starts
    // without items and with no size.
    return WinCreateWindow(HWND_OBJECT, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, 0, nullptr, nullptr);
  }
  HWND frame = NULLHANDLE, sysMenu = NULLHANDLE, pullDown = NULLHANDLE;
};

TEST_F(MenuWindowTest, TheSystemMenuHoldsOneItemWhoseSubmenuIsThePullDown) {
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(sysMenu, MM_QUERYITEMCOUNT, 0, 0)), 1);
  MENUITEM mi{};
  // The single item has the id SC_SYSMENU and is found without a submenu search, as it sits in the
  // control itself.
  ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&mi))));
  EXPECT_EQ(mi.iPosition, 0);
  EXPECT_TRUE(mi.afStyle & MIS_SUBMENU);
  EXPECT_EQ(mi.hwndSubMenu, pullDown);
  EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << "closed, a pull-down is parked";
  const std::vector<ItemView> expected = {
      {SC_RESTORE, kText, 0, "~Restore", false},   {SC_MOVE, kText, 0, "~Move", false},
      {SC_SIZE, kText, 0, "~Size", false},         {SC_MINIMIZE, kText, 0, "Mi~nimize", false},
      {SC_MAXIMIZE, kText, 0, "Ma~ximize", false}, {0x80FF, MIS_SEPARATOR, 0, "", false},
      {SC_CLOSE, kText, 0, "~Close", false},
  };
  // Compares id, style, attributes, text and submenu flag of each row, and the order too.
  EXPECT_EQ(ReadMenu(pullDown), expected);
}

TEST_F(MenuWindowTest, TheProgramsExtensionGivesExactlyItsTable) {
  // Crosshatch starts checked and the factor is 7, so one check mark is expected in each of the
  // two menus.
  const HWND magnification = ExtendSystemMenu(sysMenu, true, 7);
  ASSERT_NE(magnification, NULLHANDLE);
  const std::vector<ItemView> expected = {
      {SC_RESTORE, kText, 0, "~Restore", false},
      {SC_MOVE, kText, 0, "~Move", false},
      {SC_MINIMIZE, kText, 0, "Mi~nimize", false},
      {0x80FF, MIS_SEPARATOR, 0, "", false},
      {SC_CLOSE, kText, 0, "~Close", false},
      {256, MIS_SEPARATOR, 0, "", false},
      {0, MIS_TEXT | MIS_SUBMENU | MIS_SYSCOMMAND, 0, "Magnification", true},
      {1, kText, MIA_CHECKED, "Crosshatch", false},
      {257, MIS_SEPARATOR, 0, "", false},
      {2, kText, 0, "~About Zoomlet...", false},
  };
  // Size and Maximize are gone, and the new rows follow Close in the order in which they were
  // inserted.
  EXPECT_EQ(ReadMenu(pullDown), expected);
  MENUITEM mi{};
  // Id 0 is an ordinary id here: the query must find the Magnification row and not take 0 for "no
  // item".
  ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(0, FALSE), MPFROMP(&mi))));
  EXPECT_EQ(mi.hwndSubMenu, magnification);
  // The submenu was created with the pull-down as owner, and inserting it must leave that so.
  EXPECT_EQ(WinQueryWindow(magnification, QW_OWNER, FALSE), pullDown);

  std::vector<ItemView> factors;
  const char *labels[] = {" 3x", " 4x", " 5x", " 6x", " 7x", " 8x", " 9x", "10x", "11x",
                          "12x", "13x", "14x", "15x", "16x", "17x", "18x", "19x", "20x"};
  for (USHORT f = 3; f <= 20; ++f)
    factors.push_back({f, kText, static_cast<USHORT>(f == 7 ? MIA_CHECKED : 0), labels[f - 3], false});
  // Factors 3 to 20 make 18 rows, with label f - 3 for factor f: factor 7 uses the fifth label, "
  // 7x", and has the only check.
  EXPECT_EQ(ReadMenu(magnification), factors);
}

TEST_F(MenuWindowTest, SetItemAttrWithSubmenuSearchReachesTheFactors) {
  // Crosshatch starts unchecked here, so its check further down can only come from the message
  // sent.
  const HWND magnification = ExtendSystemMenu(sysMenu, false, 7);
  const HWND found = WinWindowFromID(frame, FID_SYSMENU);
  ASSERT_EQ(found, sysMenu);
  // As the frame's handler moves the check mark from 7 to 5.
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(found, MM_SETITEMATTR, MPFROM2SHORT(7, TRUE), MPFROM2SHORT(MIA_CHECKED, 0))));
  // The second parameter holds the mask and then the values. MIA_CHECKED with 0 clears the check,
  // and MIA_CHECKED twice sets it.
  EXPECT_TRUE(
      SHORT1FROMMR(WinSendMsg(found, MM_SETITEMATTR, MPFROM2SHORT(5, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
  // Id 1 is in the pull-down, one level below the control; the factors are two levels below. One
  // message to the control reaches both.
  EXPECT_TRUE(
      SHORT1FROMMR(WinSendMsg(found, MM_SETITEMATTR, MPFROM2SHORT(1, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
  // Reading the submenu directly shows that 7 lost its check, 5 gained it and no other factor
  // changed.
  for (const ItemView &v : ReadMenu(magnification)) {
    EXPECT_EQ(v.attributes, v.id == 5 ? MIA_CHECKED : 0) << v.text;
  }
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(found, MM_QUERYITEMATTR, MPFROM2SHORT(5, TRUE), MPFROMSHORT(MIA_CHECKED))),
            MIA_CHECKED);
  // A mask of 0xFFFF asks for the whole attribute word, so this also shows that Crosshatch has no
  // other bit set.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(found, MM_QUERYITEMATTR, MPFROM2SHORT(1, TRUE), MPFROMSHORT(0xFFFF))), MIA_CHECKED);
  struct Miss {
    const char *what;
    USHORT id;
    BOOL deep;
  };
  // The second row uses an id that exists: with FALSE only the control's own item is looked at, so
  // factor 5 must be missed.
  const Miss misses[] = {{"an id nobody has", 99, TRUE}, {"a factor, not searched for", 5, FALSE}};
  for (const Miss &m : misses) {
    EXPECT_FALSE(SHORT1FROMMR(
        WinSendMsg(found, MM_SETITEMATTR, MPFROM2SHORT(m.id, m.deep), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))))
        << m.what;
  }
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(magnification, MM_QUERYITEMATTR, MPFROM2SHORT(3, FALSE), MPFROMSHORT(0xFFFF))), 0);
}

// Only the bits of the mask change, whatever the values say of the others.
TEST_F(MenuWindowTest, SetItemAttrChangesOnlyTheMaskedBits) {
  const HWND m = NewMenu();
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 10, NULLHANDLE, 0};
  WinSendMsg(m, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Item"));
  // The expected result is (before & ~mask) | (values & mask). In the second row the mask covers
  // the check alone and the values are 0, so the check goes and MIA_DISABLED stays.
  struct Case {
    USHORT before, mask, values, after;
  };
  const Case cases[] = {
      {0, MIA_CHECKED, MIA_CHECKED | MIA_DISABLED, MIA_CHECKED},
      {MIA_CHECKED | MIA_DISABLED, MIA_CHECKED, 0, MIA_DISABLED},
      {MIA_DISABLED, MIA_CHECKED, static_cast<USHORT>(~MIA_DISABLED), MIA_DISABLED | MIA_CHECKED},
      {MIA_FRAMED | MIA_CHECKED, 0, 0xFFFF, MIA_FRAMED | MIA_CHECKED},
      {MIA_NODISMISS, 0xFFFF, MIA_HILITED, MIA_HILITED},
  };
  for (const Case &c : cases) {
    // The full mask overwrites the whole word, so a row does not depend on what the row before it
    // left.
    WinSendMsg(m, MM_SETITEMATTR, MPFROM2SHORT(10, FALSE), MPFROM2SHORT(0xFFFF, c.before));
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(m, MM_SETITEMATTR, MPFROM2SHORT(10, FALSE), MPFROM2SHORT(c.mask, c.values))));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMATTR, MPFROM2SHORT(10, FALSE), MPFROMSHORT(0xFFFF))), c.after)
        << std::hex << "from " << c.before << ", mask " << c.mask << ", values " << c.values;
  }
}

TEST_F(MenuWindowTest, PositionsIdsAndTexts) {
  const HWND m = NewMenu();
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 10, NULLHANDLE, 0};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~First"))), 0);
  mi.id = 11;
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Second"))), 1);
  mi.id = 12;
  // Position 0 pushes the other two down: the order is now 12, 10, 11, which the checks below
  // count on.
  mi.iPosition = 0;
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Zeroth"))), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)), 12);
  // Position 3 is one past the last item. The macro gives an unsigned value, so the cast is needed
  // before comparing with the negative constant.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(m, MM_ITEMIDFROMPOSITION, MPFROMSHORT(3), 0))), MIT_ERROR);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(11, FALSE), 0)), 2);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(m, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(99, FALSE), 0))),
            MIT_NONE);
  // The tilde counts as part of the text: "~First" has 6 characters.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMTEXTLENGTH, MPFROM2SHORT(10, 0), 0)), 6);
  char small[4] = "???";
  // Four bytes hold three characters and the zero; the answer counts the characters copied,
  // without the zero.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMTEXT, MPFROM2SHORT(10, sizeof small), MPFROMP(small))), 3);
  EXPECT_STREQ(small, "~Fi") << "cut to the buffer, with its zero";
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(m, MM_SETITEMTEXT, MPFROM2SHORT(11, 0), MPFROMP("Renamed"))));
  char text[16] = "";
  WinSendMsg(m, MM_QUERYITEMTEXT, MPFROM2SHORT(11, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "Renamed");
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(m, MM_ISITEMVALID, MPFROM2SHORT(11, FALSE), 0)));
  // The item still exists after this; it becomes invalid only because it is disabled.
  WinSendMsg(m, MM_SETITEMATTR, MPFROM2SHORT(11, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_ISITEMVALID, MPFROM2SHORT(11, FALSE), 0))) << "disabled";
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(m, MM_SELECTITEM, MPFROM2SHORT(10, FALSE), 0)));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYSELITEMID, 0, 0)), 10);
  // Selecting an item shows in its attributes as well, through MIA_HILITED.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMATTR, MPFROM2SHORT(10, FALSE), MPFROMSHORT(MIA_HILITED))),
            MIA_HILITED);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_REMOVEITEM, MPFROM2SHORT(12, FALSE), 0)), 2) << "items left";
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMCOUNT, 0, 0)), 2);
}

// Holder starts with two submenus, one for each way of taking an item out, and the fates of the
// two windows are compared.
TEST_F(MenuWindowTest, DeletingAnItemDestroysItsSubmenuRemovingKeepsIt) {
  const HWND holder = NewMenu();
  const HWND deleted = NewMenu();
  const HWND removed = NewMenu();
  MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 1, deleted, 0};
  WinSendMsg(holder, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("one"));
  mi.id = 2;
  mi.hwndSubMenu = removed;
  WinSendMsg(holder, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("two"));
  WinSendMsg(holder, MM_DELETEITEM, MPFROM2SHORT(1, FALSE), 0);
  // Removing takes out the item alone, so the submenu window lives on and can be inserted again
  // below.
  WinSendMsg(holder, MM_REMOVEITEM, MPFROM2SHORT(2, FALSE), 0);
  EXPECT_FALSE(WinIsWindow(hab, deleted));
  EXPECT_TRUE(WinIsWindow(hab, removed));
  // Destroying a menu takes its submenus with it, however deep.
  const HWND inner = NewMenu();
  mi.id = 3;
  mi.hwndSubMenu = inner;
  // Builds a chain of three menus, holder to removed to inner, so destroying the first has to work
  // through two levels.
  WinSendMsg(removed, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("three"));
  mi.id = 4;
  mi.hwndSubMenu = removed;
  WinSendMsg(holder, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("four"));
  WinDestroyWindow(holder);
  EXPECT_FALSE(WinIsWindow(hab, removed));
  EXPECT_FALSE(WinIsWindow(hab, inner));
}

TEST_F(MenuWindowTest, DeleteWithSubmenuSearchFindsTheItemBelow) {
  const HWND magnification = ExtendSystemMenu(sysMenu, true, 7);
  // The answer is the count of the menu that lost the item: 18 factors less one is 17, not the 1
  // of the control that was asked.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sysMenu, MM_DELETEITEM, MPFROM2SHORT(20, TRUE), 0)), 17);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(magnification, MM_QUERYITEMCOUNT, 0, 0)), 17);
  // Id 19 exists two levels down but is not looked for, so the answer is the control's own count
  // and the submenu keeps its 17.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sysMenu, MM_DELETEITEM, MPFROM2SHORT(19, FALSE), 0)), 1)
      << "not searched for: nothing deleted, the count of the menu asked";
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(magnification, MM_QUERYITEMCOUNT, 0, 0)), 17);
}

TEST_F(MenuWindowTest, BadInputFailsWithThePlatformsAnswer) {
  const HWND m = NewMenu();
  const HWND notAMenu = frame;
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 5, NULLHANDLE, 0};
  // The cast to SHORT lets the negative MIT_ERROR compare equal to what the unsigned macro gives.
  const auto insert = [&](HWND target, const MENUITEM *item, const void *text) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(target, MM_INSERTITEM, MPFROMP(item), MPFROMP(text))));
  };
  // The text without its zero within the bound: refused, read no further.
  std::vector<char> unterminated(256, 'x');
  // 255 characters and the zero fill the 256 bytes exactly: the same size as the refused buffer,
  // with only the last byte different.
  std::vector<char> longest(256, 'y');
  longest.back() = '\0';
  // The records below are copies that differ from a valid one in a single respect, so a refusal
  // can be put down to that.
  MENUITEM sub = mi;
  sub.afStyle = MIS_TEXT | MIS_SUBMENU;
  MENUITEM notSub = sub;
  notSub.hwndSubMenu = notAMenu;
  MENUITEM ghostSub = sub;
  ghostSub.hwndSubMenu = 0x7777;
  MENUITEM selfSub = sub;
  // A menu inside itself would be a loop, which a search or a destruction going down the submenus
  // could not finish by depth alone.
  selfSub.hwndSubMenu = m;
  MENUITEM badPosition = mi;
  badPosition.iPosition = -5;
  struct Case {
    const char *what;
    HWND target;
    const MENUITEM *item;
    const void *text;
    SHORT answer;
  };
  // Targets that are no menu answer 0 and not MIT_ERROR, so 0 alone does not prove an insertion.
  // The two good rows come last and get positions 0 and 1, which also shows that the refused ones
  // left nothing behind.
  const Case cases[] = {
      {"no record", m, nullptr, "x", MIT_ERROR},
      {"a text without its zero", m, &mi, unterminated.data(), MIT_ERROR},
      {"a submenu that is no menu", m, &notSub, "x", MIT_ERROR},
      {"a submenu handle that is no window", m, &ghostSub, "x", MIT_ERROR},
      {"a menu its own submenu", m, &selfSub, "x", MIT_ERROR},
      {"a negative position", m, &badPosition, "x", MIT_ERROR},
      {"a target that is no menu", notAMenu, &mi, "x", 0},
      {"a target that is no window", 0x7777, &mi, "x", 0},
      {"the longest text", m, &mi, longest.data(), 0},
      {"a null text", m, &mi, nullptr, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(insert(c.target, c.item, c.text), c.answer) << c.what;
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMCOUNT, 0, 0)), 2) << "only the last two went in";
  // Both items have id 5, and the answer is that of the first, with the 255 characters; the null
  // text belongs to the second.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMTEXTLENGTH, MPFROM2SHORT(5, 0), 0)), 255);

  EXPECT_FALSE(
      SHORT1FROMMR(WinSendMsg(m, MM_SETITEMATTR, MPFROM2SHORT(404, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEM, MPFROM2SHORT(5, FALSE), 0))) << "no record to fill";
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_SETITEMTEXT, MPFROM2SHORT(5, 0), MPFROMP(unterminated.data()))));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMTEXT, MPFROM2SHORT(5, 8), 0)), 0) << "no buffer";
  RECTL r{};
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMRECT, MPFROM2SHORT(404, TRUE), MPFROMP(&r)))) << "no such item";
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMRECT, MPFROM2SHORT(5, FALSE), 0))) << "no rectangle to fill";
  // The menu was made with no size and has not been opened, yet its items must already have a
  // rectangle with some area.
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMRECT, MPFROM2SHORT(5, FALSE), MPFROMP(&r))));
  EXPECT_GT(r.xRight, r.xLeft);
  EXPECT_GT(r.yTop, r.yBottom);
  // The loop must be refused when an existing item is changed too, not only on insertion; id 5 is
  // in the menu, so a missing item is not the cause.
  MENUITEM loop{0, MIS_TEXT | MIS_SUBMENU, 0, 5, m, 0};
  EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(m, MM_SETITEM, 0, MPFROMP(&loop)))) << "a loop of submenus";
}

}  // namespace
}  // namespace pm::test
