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
using scenario::FirstArg;
using scenario::Hex;
using scenario::Record;
using scenario::Result;
using scenario::Session;

// The first icon, (20, 16) to (52, 48): a click opens its system menu with
// Restore selected. The pull-down then holds Restore, Move, Minimize, -,
// Close, -, Magnification, Crosshatch, -, About; Minimize is disabled.
const std::string kOpenMenu = "move 36 32\nclick 1\n";
const std::string kToMagnification = "key Down\nkey Down\nkey Down\n";
const std::vector<bool> kPullDownSeparators = {false, false, false, true, false, true, false, false, true, false};
constexpr std::size_t kCrosshatchRow = 7;

std::string ToFactor(int factor) {
  std::string keys = kOpenMenu + kToMagnification + "key Right\n";  // selects 3x
  for (int f = 3; f < factor; ++f) keys += "key Down\n";
  return keys + "key Enter\n";
}
const std::string kCrosshatch = kOpenMenu + "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";
const std::string kAbout = kOpenMenu + "key a\nshot about.png\nkey Enter\n";
const std::string kRestore = kOpenMenu + "key Enter\n";

// The handles that start-up names in the trace.
struct Handles {
  std::string frame, titleBar, sysMenu, pullDown, magnification, client;
};

Handles HandlesOf(const Session &session) {
  Handles h;
  const auto creates = session.Calls("WinCreateStdWindow");
  if (!creates.empty()) h.frame = Result(creates[0]);
  for (const std::string &call : session.Calls("WinWindowFromID"))
  {
    if (call.find(", 0x8002)") != std::string::npos && h.sysMenu.empty()) h.sysMenu = Result(call);
    if (call.find(", 0x8003)") != std::string::npos && h.titleBar.empty()) h.titleBar = Result(call);
  }
  for (const std::string &call : session.Calls("WinSendMsg")) {
    // The queried item, the system menu's one, names the pull-down.
    const std::size_t sub = call.find(" sub=0x", call.find("{pos="));
    if (call.find(", 0x182, ") != std::string::npos && call.find("{pos=") != std::string::npos && h.pullDown.empty())
      h.pullDown = call.substr(sub + 5, call.find(' ', sub + 5) - sub - 5);
  }
  const auto windows = session.Calls("WinCreateWindow");
  if (!windows.empty()) h.magnification = Result(windows[0]);
  const auto paints = session.Calls("WinBeginPaint");
  if (!paints.empty()) h.client = FirstArg(paints[0]);
  return h;
}

std::vector<std::string> Sends(const Session &session, const std::string &msg) {
  std::vector<std::string> out;
  for (const std::string &call : session.Calls("WinSendMsg"))
    if (call.find(", " + msg + ", ") != std::string::npos) out.push_back(call);
  return out;
}

std::string Label(int factor) {
  std::string label = "  x";
  label[1] = static_cast<char>('0' + factor % 10);
  if (factor > 9) label[0] = static_cast<char>('0' + factor / 10);
  return label;
}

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
  return "shot closed.png\n" + kOpenMenu + kToMagnification + "shot pulldown.png\nkey Right\nshot submenu.png\n" +
         "key Escape\nkey Escape\n";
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
    if (c.stored) session.Store(scenario::Bytes(*c.stored));
    const bool fMinimized = c.stored && (*c.stored)[0] == 1;
    const auto done = session.Run(std::string(fMinimized ? "" : "move 50 50\ndblclick 1\n") + LookAtTheMenu());
    EXPECT_EQ(done.status, 1) << done.errors;
    const Handles h = HandlesOf(session);
    ASSERT_FALSE(h.pullDown.empty());

    const auto deletes = Sends(session, "0x181");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].rfind("WinSendMsg(" + h.pullDown + ", 0x181, {id=0x8003 sub=0x0}, 0) = ", 0), 0u)
        << "Maximize goes";
    EXPECT_EQ(deletes[1].rfind("WinSendMsg(" + h.pullDown + ", 0x181, {id=0x8000 sub=0x0}, 0) = ", 0), 0u)
        << "Size goes";
    const auto creates = session.Calls("WinCreateWindow");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0], "WinCreateWindow(0x2, #4, \"\", 0x80000000, 0, 0, 0, 0, " + h.pullDown +
                              ", 0x3, 0x0, 0, 0) = " + h.magnification)
        << "the Magnification submenu, owned by the pull-down";

    // One record serves every insertion: what a row does not set carries
    // over from the row before, and every item goes at the end.
    const unsigned long long cLeft = std::stoull(Result(deletes[1]), nullptr, 16);
    const std::string check = c.fCrosshatch ? "0x2000" : "0x0";
    struct Insertion {
      std::string target, record, text;  // text empty: a separator, whose text is not read
      unsigned long long at;
    };
    std::vector<Insertion> expected = {
        {h.pullDown, "{pos=-1 style=0x4 attr=0x0 id=0x100 sub=0x0 item=0x0}", "", cLeft},
        {h.pullDown, "{pos=-1 style=0x51 attr=0x0 id=0x0 sub=" + h.magnification + " item=0x0}", "\"Magnification\"",
         cLeft + 1},
        {h.pullDown, "{pos=-1 style=0x41 attr=" + check + " id=0x1 sub=0x0 item=0x0}", "\"Crosshatch\"", cLeft + 2},
        {h.pullDown, "{pos=-1 style=0x4 attr=0x0 id=0x101 sub=0x0 item=0x0}", "", cLeft + 3},
        {h.pullDown, "{pos=-1 style=0x41 attr=0x0 id=0x2 sub=0x0 item=0x0}", "\"~About Zoomlet...\"", cLeft + 4},
    };
    for (int f = 3; f <= 20; ++f)
      expected.push_back({h.magnification,
                          "{pos=-1 style=0x41 attr=" + std::string(f == c.factor ? "0x2000" : "0x0") +
                              " id=" + Hex(static_cast<unsigned>(f)) + " sub=0x0 item=0x0}",
                          "\"" + Label(f) + "\"", static_cast<unsigned long long>(f - 3)});
    const auto inserts = Sends(session, "0x180");
    ASSERT_EQ(inserts.size(), expected.size()) << "five items in the pull-down and 18 factors";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Insertion &e = expected[i];
      const std::string head = "WinSendMsg(" + e.target + ", 0x180, " + e.record + ", ";
      const std::string tail = ") = " + (e.at == 0 ? std::string("0") : Hex(e.at));
      EXPECT_EQ(inserts[i].rfind(head, 0), 0u) << "row " << i + 1 << ": " << inserts[i];
      if (!e.text.empty()) {
        EXPECT_EQ(inserts[i], head + e.text + tail) << "row " << i + 1;
      }
      EXPECT_EQ(inserts[i].substr(inserts[i].size() - std::min(tail.size(), inserts[i].size())), tail)
          << "row " << i + 1 << ": " << inserts[i];
    }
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
    Record restored;                 // as the restore saves it
    scenario::ViewAt view;
  };
  const Case cases[] = {
      {"5x rounds the source up", ToFactor(5), {122}, {{7, false}, {5, true}}, {0, 1, 7, 7, 5, 23, 23},
       {.m = 5, .cSource = 23}},
      {"9x then 7x", ToFactor(9) + ToFactor(7), {124, 119}, {{7, false}, {9, true}, {9, false}, {7, true}},
       {0, 1, 7, 7, 7, 16, 16}, {}},
      {"Crosshatch twice", kCrosshatch + kCrosshatch, {120, 119}, {{1, false}, {1, true}}, {0, 1, 7, 7, 7, 16, 16}, {}},
      {"grid off, then 5x", kCrosshatch + ToFactor(5), {120, 123}, {{1, false}, {7, false}, {5, true}},
       {0, 0, 7, 7, 5, 23, 23}, {.m = 5, .cSource = 23, .fGrid = false}},
      {"About", kAbout, {}, {}, {0, 1, 7, 7, 7, 16, 16}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    const auto done =
        session.Run("move 50 50\ndblclick 1\n" + c.keys + kRestore + "move 500 500\nshot view.png\n");
    EXPECT_EQ(done.status, 1) << done.errors;
    const Handles h = HandlesOf(session);
    EXPECT_EQ(session.Stored(), c.restored);

    std::vector<std::string> expectedSizes;
    for (LONG cx : c.restoreSizes) {
      expectedSizes.push_back("WinSetWindowUShort(" + h.frame + ", 16, " + Hex(static_cast<unsigned>(cx)) + ") = 0x1");
      expectedSizes.push_back("WinSetWindowUShort(" + h.frame + ", 18, " + Hex(static_cast<unsigned>(cx)) + ") = 0x1");
    }
    EXPECT_EQ(session.Calls("WinSetWindowUShort"), expectedSizes) << "the restore size after each command";

    std::vector<std::string> expectedMarks;
    for (const Attr &a : c.marks)
      expectedMarks.push_back("WinSendMsg(" + h.sysMenu + ", 0x192, {id=" + Hex(static_cast<unsigned>(a.id)) +
                              " sub=0x1}, {mask=0x2000 values=" + (a.fChecked ? "0x2000" : "0x0") + "}) = 0x1");
    EXPECT_EQ(Sends(session, "0x192"), expectedMarks);

    // One write for the double click, one a changing command, one for the restore.
    EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 2 + c.restoreSizes.size());

    const auto boxes = session.Calls("WinMessageBox");
    if (c.keys == kAbout) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "WinMessageBox(0x1, " + h.client +
                              ", \"A screen pixel magnifier.\", \"ZOOMLET\", 0x0, 0x0) = " + Hex(MBID_OK))
          << "MB_OK, owned by the client";
      const pm::Surface about = session.Shot("about.png");
      EXPECT_NE(about.At(512, 384), pm::WallpaperPixel(512, 384)) << "the box in the middle of the screen";
    } else {
      EXPECT_TRUE(boxes.empty());
    }

    // Restore: the frame comes to the top, and inside that call the controls
    // go back to the object window and the record is saved.
    const auto trace = session.TraceLines();
    std::size_t restore = trace.size();
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i] == "WinSetWindowPos(" + h.frame + ", 0x3, 0, 0, 0, 0, 0x1004) = 0x1") restore = i;
    ASSERT_LT(restore, trace.size()) << "Restore from the menu";
    std::vector<std::string> nested;
    for (std::size_t i = restore; i-- > 0 && nested.size() < 4;)
      if (trace[i].rfind("WinSetParent(", 0) == 0 || trace[i].rfind("WinWriteProfileData(", 0) == 0 ||
          trace[i].find(", 0x42, 0x3, 0)") != std::string::npos)
        nested.insert(nested.begin(), trace[i].rfind("WinWriteProfileData(", 0) == 0
                                          ? "WinWriteProfileData" + trace[i].substr(trace[i].rfind(", "))
                                          : trace[i]);
    const std::vector<std::string> detach = {
        "WinSetParent(" + h.titleBar + ", 0x2, 0x0) = 0x1", "WinSetParent(" + h.sysMenu + ", 0x2, 0x0) = 0x1",
        "WinSendMsg(" + h.frame + ", 0x42, 0x3, 0) = 0x1", "WinWriteProfileData, 0xE) = 0x1"};
    EXPECT_EQ(nested, detach);

    // The first paint after the restore finds the latch of the double
    // click's press and takes the frame's place: where it was, the new size.
    const LONG cxFrame = c.view.m * c.view.cSource - (c.view.fGrid ? 1 : 0) + 8;
    const auto positions = session.Calls("WinQueryWindowPos");
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NE(positions[0].find("cy=" + std::to_string(cxFrame) + " cx=" + std::to_string(cxFrame) + " y=7 x=7 "),
              std::string::npos)
        << positions[0];
    const pm::Surface view = session.Shot("view.png");
    scenario::ExpectView(view, {500, 500}, c.view);
    const LONG xLast = 7 + cxFrame - 1;
    EXPECT_NE(view.At(xLast, xLast), pm::WallpaperPixel(xLast, xLast)) << "the border's corner";
    EXPECT_EQ(view.At(xLast + 1, xLast + 1), pm::WallpaperPixel(xLast + 1, xLast + 1)) << "and nothing beyond";
  }
}

TEST(ZoomletMenu, StartsAsTheIconAndRestoresToTheStoredPlace) {
  Session session;
  session.Store(scenario::Bytes({1, 1, 40, 50, 7, 16, 16}));
  const auto done = session.Run("shot icon.png\n" + LookAtTheMenu() + kRestore + "move 500 500\nshot view.png\n");
  EXPECT_EQ(done.status, 1) << done.errors;
  EXPECT_EQ(session.Stored(), (Record{0, 1, 40, 50, 7, 16, 16}));
  EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 1u) << "only the restore writes";

  // Placed from the record, minimized while hidden, shown; nothing detached.
  const Handles h = HandlesOf(session);
  std::vector<std::string> startUp = session.Calls("WinSetWindowPos");
  ASSERT_GE(startUp.size(), 3u);
  startUp.resize(3);
  const std::vector<std::string> expected = {"WinSetWindowPos(" + h.frame + ", 0x0, 40, 50, 119, 119, 0x3) = 0x1",
                                             "WinSetWindowPos(" + h.frame + ", 0x0, 0, 0, 0, 0, 0x400) = 0x1",
                                             "WinSetWindowPos(" + h.frame + ", 0x0, 0, 0, 0, 0, 0x8) = 0x1"};
  EXPECT_EQ(startUp, expected);
  const auto parents = session.Calls("WinSetParent");
  const std::vector<std::string> detached = {"WinSetParent(" + h.titleBar + ", 0x2, 0x0) = 0x1",
                                             "WinSetParent(" + h.sysMenu + ", 0x2, 0x0) = 0x1"};
  EXPECT_EQ(parents, detached) << "detached once, by the restore";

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
