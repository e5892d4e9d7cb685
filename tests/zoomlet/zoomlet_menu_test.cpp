// SPDX-License-Identifier: MIT
// The system menu of the real zoomlet: what start-up puts into it, as the
// trace shows the insertions and the screen shows the opened menu, and what
// its commands do to the record, the restore size and the restored window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/menu/MenuLayout.h"
#include "gfx/Wallpaper.h"
#include "os2.h"
#include "zoomlet_run.h"

namespace {

using pm::menu::MenuLayout;
using scenario::Record;
using scenario::Session;
using test_support::Field;
using test_support::Hex;
using test_support::TraceRecord;
using test_support::TraceRow;
using Rows = std::vector<TraceRow>;

// The first icon, (20, 16) to (52, 48): a click opens its system menu. The
// pull-down then holds Restore, Move, Minimize, -, Close, -, Magnification,
// Crosshatch, -, About; Minimize is disabled.
const std::string kOpenMenu = "move 36 32\nclick 1\n";
const std::vector<bool> kPullDownSeparators = {false, false, false, true, false, true, false, false, true, false};
constexpr std::size_t kCrosshatchRow = 7;

std::string ToFactor(int factor) { return kOpenMenu + "choose Magnification " + std::to_string(factor) + "x\n"; }
const std::string kCrosshatch = kOpenMenu + "choose Crosshatch\n";
const std::string kAbout = kOpenMenu + "key a\nshot about.png\nkey Enter\n";
const std::string kRestore = kOpenMenu + "choose Restore\n";

// The handles that start-up names in the trace.
struct Handles {
  std::string frame, titleBar, sysMenu, pullDown, magnification, client;
};

Handles HandlesOf(const Session &session) {
  Handles h;
  const auto first = [](std::string &slot, const std::string &value) {
    if (slot.empty()) slot = value;
  };
  for (const TraceRecord &r : session.Trace()) {
    if (r.name == "WinCreateStdWindow") first(h.frame, r.result);
    if (r.name == "WinWindowFromID" && r.args[1] == Hex(FID_SYSMENU)) first(h.sysMenu, r.result);
    if (r.name == "WinWindowFromID" && r.args[1] == Hex(FID_TITLEBAR)) first(h.titleBar, r.result);
    // The queried item, the system menu's one, names the pull-down.
    if (r.name == "MM_QUERYITEM" && r.args[2].starts_with("{pos=")) first(h.pullDown, Field(r.args[2], "sub"));
    if (r.name == "WinCreateWindow") first(h.magnification, r.result);
    if (r.name == "WinBeginPaint") first(h.client, r.args[0]);
  }
  return h;
}

// A menu item record as the trace writes it, inserted at the end.
std::string Item(USHORT style, USHORT attr, USHORT id, const std::string &sub = "0x0") {
  return "{pos=-1 style=" + Hex(style) + " attr=" + Hex(attr) + " id=" + Hex(id) + " sub=" + sub + " item=0x0}";
}
// The (id, fIncludeSubmenus) of a menu message.
std::string ItemRef(USHORT id, bool fSub) { return "{id=" + Hex(id) + " sub=" + Hex(fSub ? 1 : 0) + "}"; }
// A message's result as the trace writes it: zero as a null pointer.
std::string Answer(unsigned long long value) { return value == 0 ? "0" : Hex(value); }

const char *const kFactorLabels[] = {" 3x", " 4x", " 5x", " 6x", " 7x", " 8x", " 9x", "10x", "11x",
                                     "12x", "13x", "14x", "15x", "16x", "17x", "18x", "19x", "20x"};

// The items of a menu that opened between two screenshots, from the top
// down: the menu is where the screen changed.
std::vector<RECTL> MenuRows(const pm::Surface &before, const pm::Surface &after, const std::vector<bool> &separators) {
  RECTL box{after.Width(), after.Height(), 0, 0};
  for (LONG y = 0; y < after.Height(); ++y)
    for (LONG x = 0; x < after.Width(); ++x)
      if (before.At(x, y) != after.At(x, y)) {
        box.xLeft = std::min(box.xLeft, x);
        box.yBottom = std::min(box.yBottom, y);
        box.xRight = std::max(box.xRight, x + 1);
        box.yTop = std::max(box.yTop, y + 1);
      }
  LONG cItems = 0, cSeparators = 0;
  for (bool separator : separators) (separator ? cSeparators : cItems)++;
  const LONG cyItems = box.yTop - box.yBottom - 2 * MenuLayout::kBorder - cSeparators * MenuLayout::kSeparatorHeight;
  std::vector<RECTL> rows;
  if (box.xRight <= box.xLeft || cItems == 0 || cyItems <= 0 || cyItems % cItems != 0) {
    ADD_FAILURE() << "no menu of " << separators.size() << " rows between the two shots";
    return rows;
  }
  LONG top = box.yTop - MenuLayout::kBorder;
  for (bool separator : separators) {
    const LONG cy = separator ? MenuLayout::kSeparatorHeight : cyItems / cItems;
    rows.push_back({box.xLeft + MenuLayout::kBorder, top - cy, box.xRight - MenuLayout::kBorder, top});
    top -= cy;
  }
  return rows;
}

// Anything drawn in the row's check-mark column, on the row's own background.
bool HasCheckMark(const pm::Surface &shot, const RECTL &row) {
  const pm::Pixel background = shot.At(row.xLeft, (row.yBottom + row.yTop) / 2);
  for (LONG y = row.yBottom; y < row.yTop; ++y)
    for (LONG x = row.xLeft; x < row.xLeft + MenuLayout::kCheckColumn; ++x)
      if (shot.At(x, y) != background) return true;
  return false;
}

// Opens the icon's menu and its Magnification submenu, with screenshots to
// find each by; leaves both closed.
std::string LookAtTheMenu() {
  // Escape closes the submenu and leaves its item selected, so only the
  // submenu differs between the last two shots.
  return "shot closed.png\n" + kOpenMenu + "choose Magnification\nkey Escape\nshot pulldown.png\n" +
         "choose Magnification\nshot submenu.png\nkey Escape\nkey Escape\n";
}

void ExpectMenuMarks(const Session &session, bool fCrosshatch, int factor) {
  const auto pullDown = MenuRows(session.Shot("closed.png"), session.Shot("pulldown.png"), kPullDownSeparators);
  ASSERT_EQ(pullDown.size(), kPullDownSeparators.size());
  const pm::Surface menu = session.Shot("pulldown.png");
  for (std::size_t i = 0; i < pullDown.size(); ++i) {
    if (kPullDownSeparators[i]) continue;
    EXPECT_EQ(HasCheckMark(menu, pullDown[i]), i == kCrosshatchRow && fCrosshatch) << "pull-down row " << i;
  }

  const auto factors = MenuRows(session.Shot("pulldown.png"), session.Shot("submenu.png"), std::vector<bool>(18));
  ASSERT_EQ(factors.size(), 18u) << "one row a factor, 3x to 20x";
  const pm::Surface submenu = session.Shot("submenu.png");
  for (int f = 3; f <= 20; ++f)
    EXPECT_EQ(HasCheckMark(submenu, factors[static_cast<std::size_t>(f - 3)]), f == factor) << f << "x";
}

TEST(ZoomletMenu, StartUpExtendsTheSystemMenu) {
  struct Case {
    const char *what;
    std::optional<Record> stored;
    bool fCrosshatch;
    int factor;
  };
  const Case cases[] = {
      {"no profile", std::nullopt, true, 7},
      {"grid off at 12x", Record{0, 0, 7, 7, 12, 10, 10}, false, 12},
      {"20x", Record{0, 1, 7, 7, 20, 5, 5}, true, 20},
      {"started as an icon at 3x", Record{1, 1, 7, 7, 3, 30, 30}, true, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    if (c.stored) session.Store(*c.stored);
    const bool fMinimized = c.stored && (*c.stored)[0] == 1;
    const auto done = session.Run(std::string(fMinimized ? "" : "move 50 50\ndblclick 1\n") + LookAtTheMenu());
    EXPECT_EQ(done.status, 0) << done.errors;
    const Handles h = HandlesOf(session);
    ASSERT_FALSE(h.pullDown.empty());
    const auto trace = session.Trace();

    const auto deletes = test_support::Named(trace, "MM_DELETEITEM");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_TRACE(trace,
                 (Rows{{"MM_DELETEITEM", {h.pullDown, ItemRef(SC_MAXIMIZE, false), "0"}},
                       {"MM_DELETEITEM", {h.pullDown, ItemRef(SC_SIZE, false), "0"}}}),
                 "Maximize and Size go");
    EXPECT_TRACE(trace,
                 (Rows{{"WinCreateWindow",
                        {Hex(HWND_OBJECT), "#4", "\"\"", Hex(WS_VISIBLE), "0", "0", "0", "0", h.pullDown, Hex(HWND_TOP),
                         "0x0", "0", "0"},
                        h.magnification}}),
                 "the Magnification submenu, owned by the pull-down");

    // One record serves every insertion: what a row does not set carries
    // over from the row before, and every item goes at the end. A
    // separator's text is not read.
    const unsigned long long cLeft = std::stoull(deletes[1].result, nullptr, 16);
    const USHORT check = c.fCrosshatch ? MIA_CHECKED : 0;
    constexpr USHORT kText = MIS_TEXT | MIS_SYSCOMMAND;
    Rows expected = {
        {"MM_INSERTITEM", {h.pullDown, Item(MIS_SEPARATOR, 0, 256), "*"}, Answer(cLeft)},
        {"MM_INSERTITEM",
         {h.pullDown, Item(MIS_TEXT | MIS_SUBMENU | MIS_SYSCOMMAND, 0, 0, h.magnification), "\"Magnification\""},
         Answer(cLeft + 1)},
        {"MM_INSERTITEM", {h.pullDown, Item(kText, check, 1), "\"Crosshatch\""}, Answer(cLeft + 2)},
        {"MM_INSERTITEM", {h.pullDown, Item(MIS_SEPARATOR, 0, 257), "*"}, Answer(cLeft + 3)},
        {"MM_INSERTITEM", {h.pullDown, Item(kText, 0, 2), "\"~About Zoomlet...\""}, Answer(cLeft + 4)},
    };
    for (USHORT f = 3; f <= 20; ++f)
      expected.push_back({"MM_INSERTITEM",
                          {h.magnification, Item(kText, f == c.factor ? MIA_CHECKED : 0, f),
                           "\"" + std::string(kFactorLabels[f - 3]) + "\""},
                          Answer(f - 3u)});
    EXPECT_TRACE(trace, expected, "five items in the pull-down and 18 factors");
    ExpectMenuMarks(session, c.fCrosshatch, c.factor);
  }
}

// From the icon's menu after a double click with the defaults, then Restore.
TEST(ZoomletMenu, IconMenuCommands) {
  struct Attr {
    int id;
    bool fChecked;
  };
  struct Case {
    const char *what;
    std::string keys;
    std::vector<LONG> restoreSizes;  // the square frame's restore side, one a changing command
    std::vector<Attr> marks;
    Record restored;  // as the restore saves it
    scenario::ViewAt view;
  };
  const Case cases[] = {
      {"5x rounds the source up",
       ToFactor(5),
       {122},
       {{7, false}, {5, true}},
       {0, 1, 7, 7, 5, 23, 23},
       {.m = 5, .cSource = 23}},
      {"9x then 7x",
       ToFactor(9) + ToFactor(7),
       {124, 119},
       {{7, false}, {9, true}, {9, false}, {7, true}},
       {0, 1, 7, 7, 7, 16, 16},
       {}},
      {"Crosshatch twice", kCrosshatch + kCrosshatch, {120, 119}, {{1, false}, {1, true}}, {0, 1, 7, 7, 7, 16, 16}, {}},
      {"grid off, then 5x",
       kCrosshatch + ToFactor(5),
       {120, 123},
       {{1, false}, {7, false}, {5, true}},
       {0, 0, 7, 7, 5, 23, 23},
       {.m = 5, .cSource = 23, .fGrid = false}},
      {"About", kAbout, {}, {}, {0, 1, 7, 7, 7, 16, 16}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    const auto done = session.Run("move 50 50\ndblclick 1\n" + c.keys + kRestore + "move 500 500\nshot view.png\n");
    EXPECT_EQ(done.status, 0) << done.errors;
    const Handles h = HandlesOf(session);
    EXPECT_EQ(session.Stored(), c.restored);
    const auto trace = session.Trace();

    Rows sizes;
    for (LONG cx : c.restoreSizes)
      for (int word : {QWS_CXRESTORE, QWS_CYRESTORE})
        sizes.push_back({"WinSetWindowUShort", {h.frame, std::to_string(word), Hex(static_cast<unsigned>(cx))}, "0x1"});
    EXPECT_TRACE(trace, sizes, "the restore size after each command");

    Rows marks;
    for (const Attr &a : c.marks)
      marks.push_back({"MM_SETITEMATTR",
                       {h.sysMenu, ItemRef(static_cast<USHORT>(a.id), true),
                        "{mask=" + Hex(MIA_CHECKED) + " values=" + Hex(a.fChecked ? MIA_CHECKED : 0) + "}"},
                       "0x1"});
    EXPECT_TRACE(trace, marks, "the check marks");

    // One write for the double click, one a changing command, one for the restore.
    EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 2 + c.restoreSizes.size());

    if (c.keys == kAbout) {
      EXPECT_TRACE(
          trace,
          (Rows{{"WinMessageBox",
                 {Hex(HWND_DESKTOP), h.client, "\"A screen pixel magnifier.\"", "\"ZOOMLET\"", "0x0", Hex(MB_OK)},
                 Hex(MBID_OK)}}),
          "MB_OK, owned by the client");
      const pm::Surface about = session.Shot("about.png");
      EXPECT_NE(about.At(512, 384), pm::WallpaperPixel(512, 384)) << "the box in the middle of the screen";
    } else {
      EXPECT_TRUE(session.Calls("WinMessageBox").empty());
    }

    // Restore: the frame comes to the top, and inside that call the controls
    // go back to the object window and the record is saved.
    const TraceRow restoreRow{
        "WinSetWindowPos", {h.frame, Hex(HWND_TOP), "0", "0", "0", "0", Hex(SWP_RESTORE | SWP_ZORDER)}, "0x1"};
    std::size_t restore = trace.size();
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i].name == restoreRow.name && trace[i].args == restoreRow.args) restore = i;
    ASSERT_LT(restore, trace.size()) << "Restore from the menu";
    EXPECT_EQ(trace[restore].result, restoreRow.result);
    std::vector<TraceRecord> nested;
    for (std::size_t i = restore; i-- > 0 && nested.size() < 4;) {
      const TraceRecord &r = trace[i];
      if (r.name == "WinSetParent" || r.name == "WinWriteProfileData" ||
          (r.name == "WM_UPDATEFRAME" && r.args[1] == Hex(FCF_TITLEBAR | FCF_SYSMENU)))
        nested.insert(nested.begin(), r);
    }
    EXPECT_TRACE(nested,
                 (Rows{{"WinSetParent", {h.titleBar, Hex(HWND_OBJECT), "0x0"}, "0x1"},
                       {"WinSetParent", {h.sysMenu, Hex(HWND_OBJECT), "0x0"}, "0x1"},
                       {"WM_UPDATEFRAME", {h.frame, Hex(FCF_TITLEBAR | FCF_SYSMENU), "0"}, "0x1"},
                       {"WinWriteProfileData", {"*", "\"Zoomlet\"", "\"Position\"", "*", "0xE"}, "0x1"}}),
                 "detached, then saved, inside the restore");

    // The release of the double click's first press ends its tracking, and
    // the paint it causes records the frame where it was, before the minimize.
    const LONG cxFrame = c.view.m * c.view.cSource - (c.view.fGrid ? 1 : 0) + 8;
    const auto positions = session.Calls("WinQueryWindowPos");
    ASSERT_EQ(positions.size(), 1u);
    ASSERT_EQ(positions[0].args.size(), 2u);
    const std::string &swp = positions[0].args[1];
    EXPECT_EQ(Field(swp, "cx"), "119") << swp;
    EXPECT_EQ(Field(swp, "cy"), "119") << swp;
    EXPECT_EQ(Field(swp, "x"), "7") << swp;
    EXPECT_EQ(Field(swp, "y"), "7") << swp;
    const pm::Surface view = session.Shot("view.png");
    scenario::ExpectView(view, {500, 500}, c.view);
    const LONG xLast = 7 + cxFrame - 1;
    EXPECT_NE(view.At(xLast, xLast), pm::WallpaperPixel(xLast, xLast)) << "the border's corner";
    EXPECT_EQ(view.At(xLast + 1, xLast + 1), pm::WallpaperPixel(xLast + 1, xLast + 1)) << "and nothing beyond";
  }
}

TEST(ZoomletMenu, StartsAsTheIconAndRestoresToTheStoredPlace) {
  Session session;
  session.Store({1, 1, 40, 50, 7, 16, 16});
  const auto done = session.Run("shot icon.png\n" + LookAtTheMenu() + kRestore + "move 500 500\nshot view.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_EQ(session.Stored(), (Record{0, 1, 40, 50, 7, 16, 16}));
  EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 1u) << "only the restore writes";

  // Placed from the record, minimized while hidden, shown; nothing detached.
  const Handles h = HandlesOf(session);
  std::vector<TraceRecord> startUp = session.Calls("WinSetWindowPos");
  ASSERT_GE(startUp.size(), 3u);
  startUp.resize(3);
  EXPECT_TRACE(startUp,
               (Rows{{"WinSetWindowPos", {h.frame, "0x0", "40", "50", "119", "119", Hex(SWP_SIZE | SWP_MOVE)}, "0x1"},
                     {"WinSetWindowPos", {h.frame, "0x0", "0", "0", "0", "0", Hex(SWP_MINIMIZE)}, "0x1"},
                     {"WinSetWindowPos", {h.frame, "0x0", "0", "0", "0", "0", Hex(SWP_SHOW)}, "0x1"}}),
               "placed from the record, minimized while hidden, shown");
  EXPECT_TRACE(session.Trace(),
               (Rows{{"WinSetParent", {h.titleBar, Hex(HWND_OBJECT), "0x0"}, "0x1"},
                     {"WinSetParent", {h.sysMenu, Hex(HWND_OBJECT), "0x0"}, "0x1"}}),
               "detached once, by the restore");

  const pm::Surface icon = session.Shot("icon.png");
  int cIcon = 0;
  for (LONG y = 16; y < 48; ++y)
    for (LONG x = 20; x < 52; ++x) cIcon += icon.At(x, y) != pm::WallpaperPixel(x, y);
  EXPECT_GT(cIcon, 100) << "the icon in the first place";
  int cWindow = 0;
  for (LONG y = 50; y < 50 + 119; ++y)
    for (LONG x = 40; x < 40 + 119; ++x) cWindow += icon.At(x, y) != pm::WallpaperPixel(x, y);
  EXPECT_EQ(cWindow, 0) << "no window at the stored place";
  ExpectMenuMarks(session, true, 7);

  const pm::Surface view = session.Shot("view.png");
  scenario::ExpectView(view, {500, 500}, {.x0 = 44, .y0 = 54});
  EXPECT_NE(view.At(40, 50), pm::WallpaperPixel(40, 50)) << "the border's lower-left corner";
  EXPECT_NE(view.At(158, 168), pm::WallpaperPixel(158, 168)) << "its upper-right corner";
  EXPECT_EQ(view.At(39, 49), pm::WallpaperPixel(39, 49));
  EXPECT_EQ(view.At(159, 169), pm::WallpaperPixel(159, 169));
}

}  // namespace

// A keyboard user, from an icon started minimized: the system menu opens
// with Alt+Space or Shift+Escape, its items are reached by arrows and
// mnemonics, and Alt+F4 ends the program.
TEST(ZoomletMenu, TheKeyboardAloneSetsTheFactorAndTheGridAndCloses) {
  struct Case {
    const char *what;
    std::string keys;
    Record stored;
    bool fEnded;  // by the keys, before the script's end
  };
  const std::string kOpen = "key Alt+Space\n";
  const std::string kTo5 = "key Down\nkey Down\nkey Down\nkey Right\nkey Down\nkey Down\nkey Enter\n";
  const std::string kToGrid = "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";
  const Case cases[] = {
      {"5x", kOpen + kTo5, {1, 1, 40, 50, 5, 23, 23}, false},
      {"the grid, by Shift+Escape", "key Shift+Escape\n" + kToGrid, {1, 0, 40, 50, 7, 16, 16}, false},
      {"5x, the grid off and restored",
       kOpen + kTo5 + kOpen + kToGrid + kOpen + "key Enter\n",
       {0, 0, 40, 50, 5, 23, 23},
       false},
      {"Close by its mnemonic", kOpen + "key c\n", {1, 1, 40, 50, 7, 16, 16}, true},
      {"Alt+F4", "key Alt+F4\n", {1, 1, 40, 50, 7, 16, 16}, true},
      {"F1 to F12 are plain keys", "key F1\nkey F10\nkey F12\n", {1, 1, 40, 50, 7, 16, 16}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.Store({1, 1, 40, 50, 7, 16, 16});
    // What comes after the keys runs only while the program does.
    const auto done = session.Run(c.keys + "move 300 300\nshot after.png\n");
    EXPECT_EQ(done.status, 0) << done.errors;
    EXPECT_EQ(session.Stored(), c.stored);
    const bool fShot = std::filesystem::exists(session.Folder() / "after.png");
    EXPECT_EQ(fShot, !c.fEnded);
  }
}

// The bounding box of the pixels that differ between two screenshots, or
// (with `wallpaper`) from the wallpaper, in rows below `yLimit`.
RECTL Changed(const pm::Surface &before, const pm::Surface *after, LONG yLimit) {
  RECTL box{before.Width(), before.Height(), 0, 0};
  for (LONG y = 0; y < std::min(yLimit, before.Height()); ++y)
    for (LONG x = 0; x < before.Width(); ++x)
      if (after ? before.At(x, y) != after->At(x, y) : before.At(x, y) != pm::WallpaperPixel(x, y)) {
        box.xLeft = std::min(box.xLeft, x);
        box.yBottom = std::min(box.yBottom, y);
        box.xRight = std::max(box.xRight, x + 1);
        box.yTop = std::max(box.yTop, y + 1);
      }
  return box;
}

// Every pixel of `big` in `bigBox` is the pixel of `small` in `smallBox` it
// doubles.
void ExpectDoubled(const pm::Surface &small, RECTL smallBox, const pm::Surface &big, RECTL bigBox, const char *what) {
  SCOPED_TRACE(what);
  ASSERT_GT(smallBox.xRight, smallBox.xLeft) << "nothing there at scale 1";
  ASSERT_EQ(bigBox.xRight - bigBox.xLeft, 2 * (smallBox.xRight - smallBox.xLeft));
  ASSERT_EQ(bigBox.yTop - bigBox.yBottom, 2 * (smallBox.yTop - smallBox.yBottom));
  int cBad = 0;
  for (LONG y = 0; y < bigBox.yTop - bigBox.yBottom; ++y)
    for (LONG x = 0; x < bigBox.xRight - bigBox.xLeft; ++x)
      if (big.At(bigBox.xLeft + x, bigBox.yBottom + y) != small.At(smallBox.xLeft + x / 2, smallBox.yBottom + y / 2))
        ++cBad;
  EXPECT_EQ(cBad, 0);
}

// With GDK_SCALE=2 the icon's menu, the About box and the icon's title are
// twice the size, each pixel of theirs a 2 x 2 block of the colour it has
// at scale 1, and every one of their keys and clicks works the same; the
// view stays in screen pixels.
TEST(ZoomletMenu, AtTwiceTheScaleTheShellsWindowsAreDoubledExactly) {
  struct Shots {
    pm::Surface icon, menu, about, view;
    LONG yIcon = 0;
  };
  const auto run = [](LONG scale) {
    Session session;
    if (scale == 2) session.SetEnv("GDK_SCALE", "2");
    session.Store({1, 1, 40, 50, 7, 16, 16});
    Shots shots;
    shots.yIcon = 16 * scale;  // the first icon, its title beneath it
    const std::string atIcon =
        "move " + std::to_string((72 * scale - 32) / 2 + 8) + " " + std::to_string(shots.yIcon + 8) + "\n";
    const auto done = session.Run("shot icon.png\n" + atIcon + "click 1\nshot menu.png\nkey a\nshot about.png\n" +
                                  "key Enter\n" + atIcon + "click 1\nkey Enter\nmove 500 500\nshot view.png\n");
    EXPECT_EQ(done.status, 0) << done.errors;
    EXPECT_EQ(session.Calls("WinMessageBox").size(), 1u) << "About, chosen by its mnemonic";
    EXPECT_EQ(session.Stored(), (Record{0, 1, 40, 50, 7, 16, 16})) << "Restore, chosen by the keyboard";
    shots.icon = session.Shot("icon.png");
    shots.menu = session.Shot("menu.png");
    shots.about = session.Shot("about.png");
    shots.view = session.Shot("view.png");
    return shots;
  };
  const Shots one = run(1);
  const Shots two = run(2);
  ExpectDoubled(one.menu, Changed(one.icon, &one.menu, 768), two.menu, Changed(two.icon, &two.menu, 768), "menu");
  ExpectDoubled(one.about, Changed(one.icon, &one.about, 768), two.about, Changed(two.icon, &two.about, 768),
                "About box");
  ExpectDoubled(one.icon, Changed(one.icon, nullptr, one.yIcon), two.icon, Changed(two.icon, nullptr, two.yIcon),
                "icon title");
  scenario::ExpectView(two.view, {500, 500}, {.x0 = 44, .y0 = 54});
}
