// SPDX-License-Identifier: MIT
// The system menu in use on the headless desktop: it opens from its button and
// from a minimized frame's icon, is driven by the pointer and the keyboard,
// and sends the chosen command to the frame in the platform's order.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "MenuHelpers.h"
#include "core/gpi/ColorTable.h"
#include "core/menu/MenuLayout.h"
#include "core/menu/MenuTable.h"
#include "core/resource/DefaultIcon.h"
#include "core/resource/IconDraw.h"
#include "core/win/IconTitle.h"

namespace pm::test {
namespace {

// Drives the frame's system menu with pointer and key input and checks the messages, the commands
// and where the windows end up. A test puts its input in first and then calls Drain, which plays
// it out; after that it reads the log, g_commands or the window positions. The fixtures build on
// each other: SystemMenuTest finds the menu windows, ExtendedMenuTest adds the program's own items
// and learns where both menus open, and MinimizedFrameTest starts from the icon. Tests that call
// NoteFramesCommands only record commands, while the others let the frame carry them out.
struct Command {
  USHORT msg;
  USHORT id;
  USHORT source;
  USHORT pointer;
};

// Global because a window procedure has no fixture to reach. It outlives each test, so SetUp
// empties it, and tests that loop over cases empty it again before each one.
std::vector<Command> g_commands;
// The procedure the frame had before NoteFramesCommands replaced it. NoteCommands hands it every
// message that is not a command.
PFNWP g_frameProc = nullptr;

// The commands noted are exactly `expected` (none when it is empty).
void ExpectCommand(const std::optional<Command> &expected, const char *what) {
  // A wrong count ends this helper before g_commands[0] is read. It ends only the helper: the
  // calling test goes on to its next check.
  ASSERT_EQ(g_commands.size(), expected ? 1u : 0u) << what;
  if (!expected) return;
  EXPECT_EQ(g_commands[0].msg, expected->msg) << what;
  EXPECT_EQ(g_commands[0].id, expected->id) << what;
  EXPECT_EQ(g_commands[0].source, expected->source) << what;
  EXPECT_EQ(g_commands[0].pointer, expected->pointer) << what;
}

// The frame's subclass: notes each command and keeps it from the frame, so
// that choosing Move or Close changes nothing else.
MRESULT NoteCommands(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND || msg == WM_COMMAND) {
    // The low word of mp1 is the command's id. In mp2 the low word is the source and the high word
    // tells pointer from keyboard, so CMDSRC_MENU | (TRUE << 16) is stored as source CMDSRC_MENU
    // and pointer TRUE.
    g_commands.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
    return 0;
  }
  return g_frameProc(hwnd, msg, mp1, mp2);
}

// Turns a position and size into edges, with right and top exclusive: a frame at (20, 330) of 120
// by 100 gives 20, 330, 140, 430. It also works on a closed pull-down, which keeps its last
// position while parked under HWND_OBJECT; the tests rely on that to learn where a menu opened.
RECTL PlaceOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

// The middle of item `index` of a pull-down open at `at`.
POINTL ItemAt(HWND menu, const RECTL &at, std::size_t index) {
  // The menu's layout is worked out afresh from its model and the system font, in coordinates that
  // start at the pull-down's lower left corner. Adding the corner of `at` gives screen
  // coordinates. `menu` must be a menu window, since the model is used unchecked, while an index
  // past the last item throws from at().
  const menu::MenuModel *model = menu::Menus(*WindowSystem::Current()).Find(menu);
  const menu::MenuLayout layout = menu::MenuLayout::PullDown(*model, text::SystemFont());
  const RECTL &r = layout.items.at(index);
  return {at.xLeft + (r.xLeft + r.xRight) / 2, at.yBottom + (r.yBottom + r.yTop) / 2};
}

class SystemMenuTest : public MenuDesktopTest {
 protected:
  void SetUp() override {
    MenuDesktopTest::SetUp();
    // The base SetUp has to run first, as it makes the frame these handles are looked up from.
    // Draining before the clear keeps start-up messages out of what the test sees.
    sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    pullDown = PullDownOf(sysMenu);
    Drain();
    g_commands.clear();
  }
  void TearDown() override {
    g_frameProc = nullptr;
    MenuDesktopTest::TearDown();
  }
  // Not part of SetUp, because some tests need the frame to act on the command, for instance to
  // see it minimized or restored.
  void NoteFramesCommands() { g_frameProc = WinSubclassWindow(frame, NoteCommands); }
  // The system-menu button sits at the left of the title bar: (24, 408) to
  // (42, 426) on the screen.
  void ClickButton() {
    input->Move(30, 415);
    input->Click();
    input->Wait(1000);  // the next click is no double click
  }
  HWND sysMenu = NULLHANDLE, pullDown = NULLHANDLE;
};

TEST_F(SystemMenuTest, AClickOnTheButtonOpensThePullDownBelowItAndEscapeClosesIt) {
  log->Watch(frame, "frame");
  ClickButton();
  input->Key("Escape");
  Drain();
  static const MessageRow expected[] = {
      {WM_MENUSELECT, kSent | kMp1, SC_SYSMENU | (FALSE << 16), 0, "frame"},
      {WM_INITMENU, kSent | kMp1, SC_SYSMENU, 0, "frame"},
      {WM_MENUEND, kSent | kMp1, FID_SYSMENU, 0, "frame"},
      {0, 0},
  };
  // The rows show that a click on the button opens the menu with no item selected: no
  // WM_MENUSELECT for an item comes between WM_INITMENU and WM_MENUEND. The {0, 0} row ends the
  // list.
  OK_SEQUENCE(*log, expected, "open and close");
  const RECTL at = PlaceOf(pullDown);
  EXPECT_EQ(at.xLeft, 24);
  EXPECT_EQ(at.yTop, 408) << "right below the button";
  EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << "parked again";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
  // SHORT1FROMMR gives an unsigned word, so it is cast back to SHORT to compare equal with the
  // negative MIT_NONE.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pullDown, MM_QUERYSELITEMID, 0, 0))), MIT_NONE);
}

TEST_F(SystemMenuTest, ItemsAreEnabledAsTheFramesStateAllows) {
  // Asks for the one attribute MIA_DISABLED, so a nonzero answer means disabled. The FALSE keeps
  // the search out of submenus.
  const auto disabled = [&](USHORT id) {
    return SHORT1FROMMR(WinSendMsg(pullDown, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED))) !=
           0;
  };
  struct Case {
    const char *state;
    USHORT swp;
    bool restore, move, size, minimize, maximize, close;  // disabled
  };
  const Case cases[] = {
      {"restored", 0, true, false, false, false, false, false},
      {"maximized", SWP_MAXIMIZE, false, true, true, false, true, false},
      {"minimized", SWP_MINIMIZE, false, false, true, true, false, false},
  };
  for (const Case &c : cases) {
    if (c.swp) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, c.swp);
    Drain();
    // Opened as a program would ask for it, then closed.
    input->Key("Escape");
    // Opening the menu runs its own loop until the menu closes, so the Escape has to be waiting
    // before this call. The attributes are read afterwards and are those set while the menu
    // opened.
    WinSendMsg(sysMenu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
    EXPECT_EQ(disabled(SC_RESTORE), c.restore) << c.state;
    EXPECT_EQ(disabled(SC_MOVE), c.move) << c.state;
    EXPECT_EQ(disabled(SC_SIZE), c.size) << c.state;
    EXPECT_EQ(disabled(SC_MINIMIZE), c.minimize) << c.state;
    EXPECT_EQ(disabled(SC_MAXIMIZE), c.maximize) << c.state;
    EXPECT_EQ(disabled(SC_CLOSE), c.close) << c.state;
    // Each case starts from a restored frame; without this the minimized case would start from a
    // maximized one.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  }
}

TEST_F(SystemMenuTest, ChoosingWithThePointerSendsTheCommandAfterTheMenuEnds) {
  NoteFramesCommands();
  ClickButton();
  input->Key("Escape");
  Drain();
  // The menu is opened and closed once just to learn where it appears, since ItemAt needs that
  // place. The log starts only after this, so the first opening is not in the expected rows.
  const RECTL at = PlaceOf(pullDown);
  log->Watch(frame, "frame");
  ClickButton();
  // Minimize is item 3 in this plain menu, but item 2 in the extended menu of ExtendedMenuTest.
  const POINTL minimize = ItemAt(pullDown, at, 3);
  input->Move(minimize.x, minimize.y);
  input->Click();
  Drain();
  static const MessageRow expected[] = {
      {WM_MENUSELECT, kSent | kMp1, SC_SYSMENU | (FALSE << 16), 0, "frame"},
      {WM_INITMENU, kSent | kMp1, SC_SYSMENU, 0, "frame"},
      {WM_MENUSELECT, kSent | kMp1, SC_MINIMIZE | (FALSE << 16), 0, "frame"},
      {WM_MENUSELECT, kSent | kMp1, SC_MINIMIZE | (TRUE << 16), 0, "frame"},
      {WM_MENUEND, kSent | kMp1, FID_SYSMENU, 0, "frame"},
      {WM_SYSCOMMAND, kPosted | kMp1 | kMp2, SC_MINIMIZE, CMDSRC_MENU | (TRUE << 16), "frame"},
      {0, 0},
  };
  // Minimize is reported twice, first as selected (FALSE) and then as chosen (TRUE). WM_MENUEND is
  // sent before the command, and the command is posted, so the frame handles it with the menu
  // already gone.
  OK_SEQUENCE(*log, expected, "choose Minimize with the pointer");
}

TEST_F(SystemMenuTest, TheUnsubclassedFrameCarriesTheCommandOut) {
  ClickButton();
  input->Key("n");  // Mi~nimize
  Drain();
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fs & SWP_MINIMIZE);
  // A minimized frame is as wide as its icon, 32 pixels.
  EXPECT_EQ(swp.cx, 32);
}

// One way of driving the extended menu, and the command it should give.
struct Drive {
  const char *name;
  std::vector<const char *> keys;
  std::optional<Command> command;
};

class ExtendedMenuTest : public SystemMenuTest {
 protected:
  void SetUp() override {
    SystemMenuTest::SetUp();
    // Crosshatch on and factor 7 are the state the menu is built with. The frame is subclassed
    // before any menu opens, so nothing chosen here can move or close it.
    magnification = ExtendSystemMenu(sysMenu, true, 7);
    NoteFramesCommands();
    // Open both menus once to learn where they go.
    ClickButton();
    // With nothing selected at first, four Downs pass Move, Minimize and Close and stop on
    // Magnification, because the disabled Restore and the separators are skipped. Right then opens
    // the submenu, and each Escape closes one menu.
    input->Key("Down");
    input->Key("Down");
    input->Key("Down");
    input->Key("Down");
    input->Key("Right");
    input->Key("Escape");
    input->Key("Escape");
    Drain();
    pullDownAt = PlaceOf(pullDown);
    magnificationAt = PlaceOf(magnification);
    // A command left over from learning the places would spoil the first case of a test. A failure
    // here also keeps the test body from running.
    ASSERT_TRUE(g_commands.empty()) << g_commands[0].id;
  }
  POINTL Item(std::size_t index) const { return ItemAt(pullDown, pullDownAt, index); }
  // The submenu lists the factors from 3 to 20 in order, so 3x is item 0, 9x is item 6 and 20x is
  // item 17. A factor below 3 wraps to a huge index, which ItemAt rejects by throwing.
  POINTL Factor(USHORT factor) const { return ItemAt(magnification, magnificationAt, factor - 3u); }
  void ClickAt(POINTL p) {
    input->Move(p.x, p.y);
    input->Click();
  }
  HWND magnification = NULLHANDLE;
  RECTL pullDownAt{}, magnificationAt{};
};

// Pull-down items: 0 Restore (disabled), 1 Move, 2 Minimize, 3 separator,
// 4 Close, 5 separator, 6 Magnification, 7 Crosshatch, 8 separator, 9 About.
TEST_F(ExtendedMenuTest, KeysChooseItemsAndOpenTheSubmenu) {
  const Drive cases[] = {
      {"Down skips the disabled Restore", {"Down", "Enter"}, Command{WM_SYSCOMMAND, SC_MOVE, CMDSRC_MENU, FALSE}},
      {"Up wraps to the end", {"Up", "Enter"}, Command{WM_SYSCOMMAND, 2, CMDSRC_MENU, FALSE}},
      {"and skips separators", {"Up", "Up", "Enter"}, Command{WM_SYSCOMMAND, 1, CMDSRC_MENU, FALSE}},
      {"a mnemonic", {"c"}, Command{WM_SYSCOMMAND, SC_CLOSE, CMDSRC_MENU, FALSE}},
      {"a mnemonic in capitals", {"A"}, Command{WM_SYSCOMMAND, 2, CMDSRC_MENU, FALSE}},
      {"a disabled item's mnemonic", {"r", "Escape"}, std::nullopt},
      {"Escape", {"Escape"}, std::nullopt},
      {"Right opens the submenu on its first factor",
       {"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Enter"},
       Command{WM_SYSCOMMAND, 5, CMDSRC_MENU, FALSE}},
      {"Enter opens it too",
       {"Down", "Down", "Down", "Down", "Enter", "Enter"},
       Command{WM_SYSCOMMAND, 3, CMDSRC_MENU, FALSE}},
      {"Left closes only the submenu",
       {"Down", "Down", "Down", "Down", "Right", "Left", "Up", "Enter"},
       Command{WM_SYSCOMMAND, SC_CLOSE, CMDSRC_MENU, FALSE}},
      {"so does Escape",
       {"Down", "Down", "Down", "Down", "Right", "Escape", "Down", "Enter"},
       Command{WM_SYSCOMMAND, 1, CMDSRC_MENU, FALSE}},
      {"Up in the submenu wraps to 20x",
       {"Down", "Down", "Down", "Down", "Right", "Up", "Enter"},
       Command{WM_SYSCOMMAND, 20, CMDSRC_MENU, FALSE}},
  };
  // The table is run on one menu, so each case must leave it closed. In the \"Left\" case, Left
  // returns to Magnification, Up skips the separator to Close, and Enter chooses it. In the Escape
  // case, Down goes on from Magnification to Crosshatch, whose id is 1.
  for (const Drive &c : cases) {
    g_commands.clear();
    ClickButton();
    for (const char *k : c.keys) input->Key(k);
    Drain();
    ExpectCommand(c.command, c.name);
    // Both menus must be parked again, or the next case's click on the button would close a menu
    // instead of opening one.
    EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << c.name;
    EXPECT_EQ(WinQueryWindow(magnification, QW_PARENT, FALSE), HWND_OBJECT) << c.name;
  }
}

// A script's `choose`: each label clicked where its item is, so the
// commands come as the pointer gives them.
TEST_F(ExtendedMenuTest, ChooseClicksTheItemsItNames) {
  struct Case {
    const char *labels;
    std::optional<Command> command;
    const char *said;  // on standard error
  };
  const Case cases[] = {
      {"Magnification 5x", Command{WM_SYSCOMMAND, 5, CMDSRC_MENU, TRUE}, ""},
      {"Magnification 20x", Command{WM_SYSCOMMAND, 20, CMDSRC_MENU, TRUE}, ""},
      {"Crosshatch", Command{WM_SYSCOMMAND, 1, CMDSRC_MENU, TRUE}, ""},
      {"About Zoomlet...", Command{WM_SYSCOMMAND, 2, CMDSRC_MENU, TRUE}, ""},
      {"Close", Command{WM_SYSCOMMAND, SC_CLOSE, CMDSRC_MENU, TRUE}, ""},
      {"Restore", std::nullopt, ""},  // disabled: the click does nothing
      {"5x", std::nullopt, "zoomlet: choose: no open menu has an item \"5x\"\n"},
      {"Magnification 21x", std::nullopt, "zoomlet: choose: no open menu has an item \"21x\"\n"},
  };
  for (const Case &c : cases) {
    g_commands.clear();
    ClickButton();
    input->Choose(c.labels);
    // Two Escapes, because a failed choice can leave two menus open: \"Magnification 21x\" opens
    // the submenu before it finds no 21x.
    if (!c.command) {  // the menus stay open
      input->Key("Escape");
      input->Key("Escape");
    }
    // The choice is carried out during Drain, so that is where its complaint is written. The
    // captured text is compared in full, so a case with an empty string also checks that nothing
    // was said.
    testing::internal::CaptureStderr();
    Drain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.labels;
    ExpectCommand(c.command, c.labels);
    EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << c.labels;
  }
  // The pointer stays where the click was, as a person's would.
  ClickButton();
  input->Choose("Close");
  Drain();
  POINTL pt{};
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  EXPECT_EQ(pt.x, Item(4).x);
  EXPECT_EQ(pt.y, Item(4).y);
}

// The window system's answers to a choice, noted as they are given: while
// a menu is open it runs its own loop, which is where a choice asks.
struct NotedFinder final : MenuItemFinder {
  // Puts itself between the display and the window system's finder, passing each question on and
  // keeping the answer. The finder must exist, which the test asserts before making one of these.
  NotedFinder(DriverSpy &spy, HeadlessDriver &headless) : real(spy.finder), driver(headless) {
    driver.SetMenuItemFinder(this);
  }
  // Gives the display its former finder back, as this object is a local of the test and the
  // display would be left holding a pointer to it.
  ~NotedFinder() { driver.SetMenuItemFinder(real); }
  std::optional<POINTL> FindMenuItem(std::string_view label) override {
    const auto pt = real->FindMenuItem(label);
    noted.push_back(std::string(label) +
                    (pt ? " at " + std::to_string(pt->x) + "," + std::to_string(pt->y) : ": none"));
    return pt;
  }
  MenuItemFinder *real;  // the window system's
  HeadlessDriver &driver;
  std::vector<std::string> noted;
};

// What a script's choice asks of the window system: where the item of a
// label is in the open menus, the topmost first. A disabled item is found
// as a person sees it (the click on it does nothing); a closed menu has no
// items to find.
TEST_F(ExtendedMenuTest, TheWindowSystemFindsTheItemsOfTheOpenMenusByLabel) {
  // The driver is null on X11, and NotedFinder needs a real one.
  ASSERT_TRUE(headless);
  ASSERT_TRUE(driver->finder) << "the window system gives the display its finder";
  NotedFinder finder(*driver, *headless);
  const auto at = [](POINTL pt) { return " at " + std::to_string(pt.x) + "," + std::to_string(pt.y); };
  // Asked of the real finder directly, so this question does not show up in `noted`.
  EXPECT_FALSE(finder.real->FindMenuItem("Close")) << "no menu open";

  ClickButton();
  input->Choose("Restore");
  input->Key("Escape");
  ClickButton();
  input->Choose("Magnification 5x");
  ClickButton();
  input->Choose("Crosshatch 5x");
  testing::internal::CaptureStderr();
  Drain();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zoomlet: choose: no open menu has an item \"5x\"\n");
  // A choice asks for its whole text first and, failing that, for its first word, then for the
  // rest once that item is clicked. \"Magnification 5x\" thus gives three notes: none, then
  // Magnification, then 5x in the submenu now open. \"Crosshatch 5x\" ends in none because the
  // click on Crosshatch has closed the menu.
  EXPECT_EQ(finder.noted, (std::vector<std::string>{
                              "Restore" + at(Item(0)), "Magnification 5x: none", "Magnification" + at(Item(6)),
                              "5x" + at(Factor(5)), "Crosshatch 5x: none", "Crosshatch" + at(Item(7)),
                              "5x: none",  // its click closed the menus
                          }));
  EXPECT_EQ(g_commands.size(), 2u) << "5x and Crosshatch";
}

TEST_F(ExtendedMenuTest, ThePointerChoosesItemsAndOpensTheSubmenu) {
  struct Case {
    const char *name;
    std::vector<POINTL> clicks;  // after the click on the button
    std::optional<USHORT> id;
  };
  // The disabled item and the separator are each followed by a click on a live item. The single
  // command from that second click proves that the first one neither chose anything nor closed the
  // menu.
  const Case cases[] = {
      {"an item", {Item(2)}, SC_MINIMIZE},
      {"a disabled item does nothing", {Item(0), Item(4)}, SC_CLOSE},
      {"a separator does nothing", {Item(3), Item(7)}, 1},
      {"into the submenu", {Item(6), Factor(9)}, 9},
      {"the last factor", {Item(6), Factor(20)}, 20},
      {"a click outside dismisses", {{300, 10}}, std::nullopt},
      {"a click on the button closes", {{30, 415}}, std::nullopt},
  };
  for (const Case &c : cases) {
    g_commands.clear();
    ClickButton();
    input->Wait(1000);  // no double clicks between the cases' clicks
    for (const POINTL &p : c.clicks) {
      ClickAt(p);
      input->Wait(1000);
    }
    Drain();
    ASSERT_EQ(g_commands.size(), c.id ? 1u : 0u) << c.name;
    if (c.id) {
      EXPECT_EQ(g_commands[0].msg, WM_SYSCOMMAND) << c.name;
      EXPECT_EQ(g_commands[0].id, *c.id) << c.name;
      EXPECT_EQ(g_commands[0].source, CMDSRC_MENU) << c.name;
      EXPECT_EQ(g_commands[0].pointer, TRUE) << c.name;
    }
    EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << c.name;
  }
}

TEST_F(ExtendedMenuTest, PressOnTheButtonDragToAnItemAndRelease) {
  input->Move(30, 415);
  input->Press();
  const POINTL crosshatch = Item(7);
  // Two pixels below the pull-down's top edge, which is within its first item. Passing over a
  // disabled item on the way must not end the drag; only the item under the release is chosen.
  input->Move(crosshatch.x, pullDownAt.yTop - 2);  // over Restore first
  input->Move(crosshatch.x, crosshatch.y);
  input->Release();
  Drain();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].id, 1);
}

TEST_F(ExtendedMenuTest, TheSubmenuOpensBesideItsItem) {
  const POINTL item = Item(6);
  // The submenu may overlap the pull-down's right edge by up to 4 pixels. Its top must lie above
  // the middle of the Magnification item, by 12 pixels at most.
  EXPECT_GE(magnificationAt.xLeft, pullDownAt.xRight - 4);
  EXPECT_GT(magnificationAt.yTop, item.y) << "its top is level with the item";
  EXPECT_LE(magnificationAt.yTop, item.y + 12);
  EXPECT_GE(magnificationAt.yBottom, 0) << "kept on the screen";
}

TEST_F(ExtendedMenuTest, AProgramsWmCommandItemGoesToTheOwner) {
  // An item with MIS_TEXT alone lacks MIS_SYSCOMMAND, so choosing it gives WM_COMMAND instead of
  // WM_SYSCOMMAND. MIT_END adds it after the last item.
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 300, NULLHANDLE, 0};
  WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~Plain"));
  ClickButton();
  input->Key("p");
  Drain();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].msg, WM_COMMAND);
  EXPECT_EQ(g_commands[0].id, 300);
}

TEST_F(SystemMenuTest, PullDownsMessageBoxesAndIconTitlesAreMadeAsWhatTheyAre) {
  // The driver has already noted windows made in SetUp, so only the entries after this count
  // belong to the test.
  const std::size_t before = driver->created.size();
  ClickButton();
  input->Key("Escape");
  Drain();
  // WinMessageBox does not return until it is answered, so the key must be waiting beforehand. It
  // is put in after the Drain above, which would otherwise use it up before the box exists.
  input->Key("Enter");
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Kind", "Box", 0, MB_OK), MBID_OK);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  Drain();
  const std::vector<TopLevelKind> made(driver->created.begin() + static_cast<std::ptrdiff_t>(before),
                                       driver->created.end());
  const std::vector<TopLevelKind> expected = {TopLevelKind::Menu, TopLevelKind::MessageBox, TopLevelKind::Icon};
  EXPECT_EQ(made, expected);
  // The box was told whose it is: the frame of its owner.
  const SurfaceId frameSurface = WindowSystem::Current()->Tree().Find(frame)->Surface()->Id();
  bool boxTold = false;
  for (const auto &[id, info] : driver->described) {
    if (info.kind == TopLevelKind::MessageBox) boxTold = info.owner == frameSurface && info.title == "Box";
  }
  EXPECT_TRUE(boxTold);
}

class MinimizedFrameTest : public SystemMenuTest {
 protected:
  void SetUp() override {
    SystemMenuTest::SetUp();
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    Drain();
    // Once the frame is minimized its own rectangle is the icon's, so this is where the icon sits
    // on the screen.
    icon = PlaceOf(frame);
  }
  void ClickIcon() {
    // The middle of the 32-pixel icon. The wait keeps a following click from making a double
    // click, which would restore the frame.
    input->Move(icon.xLeft + 16, icon.yBottom + 16);
    input->Click();
    input->Wait(1000);
  }
  RECTL icon{};
};

TEST_F(MinimizedFrameTest, TheIconIsDrawnWithItsTitleBeneath) {
  const resource::Icon picture = resource::DefaultIcon();
  // The icon's transparent parts let this colour show, so each expected pixel is the picture
  // composed over it.
  const Pixel under = *RgbFromColorIndex(CLR_PALEGRAY);
  int checked = 0;
  for (LONG y = 0; y < 32; y += 5) {
    for (LONG x = 0; x < 32; x += 5) {
      EXPECT_EQ(driver->ScreenAt(icon.xLeft + x, icon.yBottom + y), resource::ComposeIconPixel(picture.At(x, y), under))
          << x << "," << y;
      ++checked;
    }
  }
  // Steps of 5 from 0 to 30 give 7 rows of 7 points, 49 in all. The count shows that the loops
  // really ran.
  EXPECT_EQ(checked, 49);
  const HWND title = look::IconTitleOf(*WindowSystem::Current(), *WindowSystem::Current()->Tree().Find(frame));
  ASSERT_NE(title, NULLHANDLE);
  char text[16] = "";
  WinQueryWindowText(title, sizeof text, text);
  EXPECT_STREQ(text, "Test");
  const RECTL at = PlaceOf(title);
  EXPECT_LE(at.yTop, icon.yBottom) << "beneath the icon";
  EXPECT_LT(at.xLeft, icon.xLeft + 16);
  EXPECT_GT(at.xRight, icon.xLeft + 16) << "centred under it";
  EXPECT_TRUE(WinIsWindowVisible(title));
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_FALSE(WinIsWindow(hab, title)) << "only an icon has a title beneath";
}

TEST_F(MinimizedFrameTest, AClickOnTheIconOpensTheSystemMenuAboveIt) {
  NoteFramesCommands();
  log->Watch(frame, "frame");
  ClickIcon();
  input->Key("Enter");  // Restore, selected as the menu opens
  Drain();
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted, 0, 0, "frame"},
      {WM_BUTTON1DOWN, kPosted, 0, 0, "frame"},
      {WM_TRACKFRAME, kSent | kMp1, TF_MOVE, 0, "frame"},
      {WM_QUERYTRACKINFO, kSent | kMp1, TF_MOVE, 0, "frame"},
      {WM_MENUSELECT, kSent | kMp1, SC_SYSMENU | (FALSE << 16), 0, "frame"},
      {WM_INITMENU, kSent | kMp1, SC_SYSMENU, 0, "frame"},
      {WM_MENUSELECT, kSent | kMp1, SC_RESTORE | (FALSE << 16), 0, "frame"},
      {WM_MENUSELECT, kSent | kMp1, SC_RESTORE | (TRUE << 16), 0, "frame"},
      {WM_MENUEND, kSent | kMp1, FID_SYSMENU, 0, "frame"},
      {WM_SYSCOMMAND, kPosted | kMp1 | kMp2, SC_RESTORE, CMDSRC_MENU | (FALSE << 16), "frame"},
      {0, 0},
  };
  // The press first starts a move (WM_TRACKFRAME, then WM_QUERYTRACKINFO), and only as the pointer
  // did not move does the menu open. Unlike the button's menu, this one opens with an item
  // selected, so Enter alone chooses Restore. The command carries FALSE as its pointer flag
  // because a key chose it.
  OK_SEQUENCE(*log, expected, "click on the icon, Enter");
  const RECTL at = PlaceOf(pullDown);
  EXPECT_EQ(at.yBottom, icon.yTop) << "no room below the icon: above it";
  EXPECT_EQ(at.xLeft, icon.xLeft);
}

TEST_F(MinimizedFrameTest, ChoosingRestoreFromTheIconsMenuRestoresTheFrame) {
  ClickIcon();
  input->Key("Escape");
  Drain();
  // As in the pointer test above, a first opening tells where the menu goes. The frame is not
  // subclassed here, so the second opening really restores it to its old place, 20 to 140 across.
  const RECTL at = PlaceOf(pullDown);
  ClickIcon();
  const POINTL restore = ItemAt(pullDown, at, 0);
  input->Move(restore.x, restore.y);
  input->Click();
  Drain();
  const RECTL back = PlaceOf(frame);
  EXPECT_EQ(back.xLeft, 20);
  EXPECT_EQ(back.xRight, 140);
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
}

TEST_F(MinimizedFrameTest, ADoubleClickOnTheIconRestoresIt) {
  input->Move(icon.xLeft + 10, icon.yBottom + 10);
  input->Click();
  // Short enough for the second click to make a double click, unlike the 1000 that ClickIcon
  // waits.
  input->Wait(100);
  input->Click();
  Drain();
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_EQ(PlaceOf(frame).xLeft, 20);
  EXPECT_EQ(WinQueryWindow(pullDown, QW_PARENT, FALSE), HWND_OBJECT) << "the menu the first click opened is gone";
}

TEST_F(MinimizedFrameTest, ADragMovesTheIconAndItsTitle) {
  std::vector<USHORT> received;
  // Declared after `received`, which its callback fills, so the spy is gone before the vector is.
  Spy spy(*WindowSystem::Current(), [&](const Spy::Entry &e) {
    if (e.hwnd == frame) received.push_back(e.msg);
  });
  input->Move(icon.xLeft + 10, icon.yBottom + 10);
  input->Press();
  // From (10, 10) to (110, 60) within the icon's place: a drag of 100 across and 50 up, which the
  // frame must follow exactly.
  input->Move(icon.xLeft + 110, icon.yBottom + 60);
  input->Release();
  Drain();
  const RECTL moved = PlaceOf(frame);
  EXPECT_EQ(moved.xLeft, icon.xLeft + 100);
  EXPECT_EQ(moved.yBottom, icon.yBottom + 50);
  EXPECT_NE(std::find(received.begin(), received.end(), WM_QUERYTRACKINFO), received.end())
      << "tracked as any tracking is";
  EXPECT_EQ(std::find(received.begin(), received.end(), WM_INITMENU), received.end()) << "a drag opens no menu";
  const HWND title = look::IconTitleOf(*WindowSystem::Current(), *WindowSystem::Current()->Tree().Find(frame));
  ASSERT_NE(title, NULLHANDLE);
  // The title's top edge stays one pixel below the icon's bottom edge.
  EXPECT_EQ(PlaceOf(title).yTop, moved.yBottom - 1) << "the title follows";
}

}  // namespace
}  // namespace pm::test
