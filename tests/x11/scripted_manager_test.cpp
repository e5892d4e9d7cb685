// SPDX-License-Identifier: MIT
// The real zoomlet under a window manager the test scripts, dragged as a
// hand drags it: whatever the manager does with the requests for a place,
// the place stored at Alt+F4 is where the window is on the root.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "scripted_manager.h"
#include "zoomlet_x11.h"

namespace x11_test {
namespace {

// The default frame, 119 x 119 at the platform's (7, 7); the drags take it
// 193 right and 143 up, to the platform's (200, 150).
constexpr int kSide = 119;
constexpr int kFrameTop = kScreenH - 7 - kSide;
constexpr int kWall = 100;

struct Case {
  const char *what;
  ManagerScript script;
  std::optional<std::pair<int, int>> exact;  // where a granted drag ends, the platform's terms
};
// Named by what the manager does, in the tests' names too.
void PrintTo(const Case &c, std::ostream *out) { *out << c.what; }

class ScriptedManagerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  void Drag(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    probe.MoveTo(fromX, fromY);
    probe.Button(1, true);
    for (int s = 1; s <= kSteps; ++s) {
      probe.MoveTo(fromX + (toX - fromX) * s / kSteps, fromY + (toY - fromY) * s / kSteps);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    probe.Button(1, false);
  }

  // Until neither the manager answered nor zoomlet painted for longer than
  // zoomlet waits before it asks the server where a window nobody told of
  // is; at most a few seconds, since a zoomlet that shows itself paints on.
  static void Settle(const ScriptedManager &manager, const ZoomletSession &session) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(5);
    const auto state = [&] { return std::pair{manager.Answered(), session.Calls("WinBeginPaint", "zoomlet").size()}; };
    for (auto last = state(); steady_clock::now() < end;) {
      std::this_thread::sleep_for(milliseconds(600));
      const auto now = state();
      if (now == last) return;
      last = now;
    }
  }

  void PressOnTheBorder(const ManagerScript &script, int border);
  void FirstStartAtTheTop(bool publishes);

  Probe probe;
};

TEST_P(ScriptedManagerTest, TheStoredPlaceIsWhereTheWindowIs) {
  const Case &c = GetParam();
  ScriptedManager manager(c.script);
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  // A manager that puts a border of its own at the corner asked (bspwm)
  // shows the window a border off until it is asked again.
  Settle(manager, session);
  const auto start = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(start);
  ASSERT_EQ(start->x, 7);
  ASSERT_EQ(start->y, kFrameTop);
  // Two drags: the first within the wall, the second past it (193 right
  // and 143 up in all).
  const auto settle = [&] { Settle(manager, session); };
  settle();
  Drag(60, kFrameTop + 58, 60 + 40, kFrameTop + 58);
  settle();
  const auto first = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->x, 7 + 40) << "the first drag did not move the window";
  Drag(100, kFrameTop + 58, 100 + 153, kFrameTop + 58 - 143);
  settle();
  // The program records the place a drag ends at once, before the manager
  // answers; a click (a drag of no length) records where the runtime then
  // has the window. The manager, muted, does not answer the click's
  // request, which would tell zoomlet again what it should know by now.
  const auto dragged = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(dragged);
  manager.Mute();
  probe.MoveTo(dragged->x + 60, dragged->y + 60);
  probe.Button(1, true);
  probe.Button(1, false);
  settle();
  const auto end = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(end);
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  const auto x = static_cast<std::int16_t>(end->x);
  const auto y = static_cast<std::int16_t>(kScreenH - end->y - kSide);
  EXPECT_EQ(session.Stored(), (Record{0, 1, x, y, 7, 16, 16})) << session.Errors("zoomlet");
  if (c.exact) {
    EXPECT_EQ(x, c.exact->first);
    EXPECT_EQ(y, c.exact->second);
  }
}

using A = ManagerScript::Answer;

// A manager that frames the window anyway, with a title bar and a border
// of its own: each start opens where the last one ended, to the pixel.
TEST_F(ScriptedManagerTest, EachStartOpensWhereTheLastEnded) {
  ScriptedManager manager({A::Grant, 0, {}, 27, 2});
  ZoomletSession session;
  const Record stored{0, 1, 7 + 40, 7 + 30, 7, 16, 16};
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    session.Start("zoomlet");
    ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
    Settle(manager, session);
    const auto at = FindWindow(probe, "Zoomlet");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x, start == 0 ? 7 : stored[2]);
    EXPECT_EQ(at->y, start == 0 ? kFrameTop : kScreenH - stored[3] - kSide);
    if (start == 0) {
      Drag(at->x + 60, at->y + 60, at->x + 100, at->y + 30);
      Settle(manager, session);
    }
    probe.Chord(XK_Alt_L, XK_F4);
    ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
    EXPECT_EQ(session.Stored(), stored);
  }
}

// A manager that frames the window anyway and says what its frame adds: the
// first start keeps the whole frame on the screen, the title bar too, and
// stores nothing it did not make.
TEST_F(ScriptedManagerTest, AFirstStartKeepsTheWholeFrameOnTheScreen) {
  for (const bool publishes : {true, false}) {
    SCOPED_TRACE(publishes ? "a manager that says what its frame adds" : "a manager that says nothing of it");
    FirstStartAtTheTop(publishes);
  }
}

void ScriptedManagerTest::FirstStartAtTheTop(bool publishes) {
  constexpr int kTitle = 27, kBorder = 2;
  ScriptedManager manager({A::Grant, 0, {}, kTitle, kBorder, publishes});
  ZoomletSession session;
  // The view's top at the screen's.
  const Record top{0, 1, 7, kScreenH - kSide, 7, 16, 16};
  session.Store(top);
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  Settle(manager, session);
  const auto at = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 7);
  EXPECT_EQ(at->y, kTitle + kBorder) << "the title bar is off the screen";
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), top);
}

// The press just inside the lower-right corner of what the user sees, the
// manager's border, takes the sizing border's corner.
TEST_F(ScriptedManagerTest, ThePressOnAKeptBorderSizesTheWindow) {
  constexpr int kBorder = 2;
  for (const A answer : {A::Grant, A::Bare}) {
    SCOPED_TRACE(answer == A::Bare ? "a manager that frames nothing" : "a manager that frames it");
    PressOnTheBorder({answer, 0, {}, 0, kBorder}, kBorder);
  }
}

void ScriptedManagerTest::PressOnTheBorder(const ManagerScript &script, int border) {
  ScriptedManager manager(script);
  ZoomletSession session;
  session.Start("zoomlet");
  const auto start = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(start) << session.Errors("zoomlet");
  Settle(manager, session);
  const int cornerX = 7 + kSide + border - 1, cornerY = kFrameTop + kSide + border - 1;
  Drag(cornerX, cornerY, cornerX + 35, cornerY + 35);
  Settle(manager, session);
  const auto sized = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->x, 7);
  EXPECT_EQ(sized->y, kFrameTop);
  EXPECT_GT(sized->width, kSide) << "the press on the border did not size the window";
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
}

// A manager that centres the window it maps and keeps it there, saying so
// at every request (ratpoison): each drag asks again, a double click still
// minimizes, and the stored place is where the window is.
TEST_F(ScriptedManagerTest, AManagerThatKeepsThePlaceHearsEachDrag) {
  constexpr int kX = (kScreenW - kSide) / 2, kY = (kScreenH - kSide) / 2;
  ScriptedManager manager({A::Refuse, -kScreenW, std::pair{kX, kY}});
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  Settle(manager, session);
  for (int drag = 0; drag < 2; ++drag) {
    SCOPED_TRACE("drag " + std::to_string(drag + 1));
    const int before = manager.Answered();
    Drag(kX + 60, kY + 60, kX + 100, kY + 20);
    Settle(manager, session);
    EXPECT_GT(manager.Answered(), before) << "the drag asked the manager nothing";
    const auto at = FindWindow(probe, "Zoomlet");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x, kX);
    EXPECT_EQ(at->y, kY);
  }
  // Recorded by a click, where the runtime then has the window.
  probe.MoveTo(kX + 60, kY + 60);
  probe.Button(1, true);
  probe.Button(1, false);
  Settle(manager, session);
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), (Record{0, 1, kX, static_cast<std::int16_t>(kScreenH - kY - kSide), 7, 16, 16}));
}

// A manager that keeps the window where it is and says so a little after
// each request (spectrwm, ~1 ms late): the drag's end waits for that word,
// so the place the drag stores is the one kept, not the one asked for.
TEST_F(ScriptedManagerTest, ADragRefusedLateIsStoredWhereTheWindowIs) {
  constexpr int kX = (kScreenW - kSide) / 2, kY = (kScreenH - kSide) / 2;
  ManagerScript script{A::Refuse, -kScreenW, std::pair{kX, kY}};
  script.lateMs = 3;
  ScriptedManager manager(script);
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  Settle(manager, session);
  const int before = manager.Answered();
  Drag(kX + 60, kY + 60, kX + 100, kY + 20);
  Settle(manager, session);
  EXPECT_GT(manager.Answered(), before) << "the drag asked the manager nothing";
  const auto at = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, kX);
  EXPECT_EQ(at->y, kY);
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), (Record{0, 1, kX, static_cast<std::int16_t>(kScreenH - kY - kSide), 7, 16, 16}));
}

// A double click hides the frame and shows it again as an icon. A manager
// slow to let the hidden window go drops a map that reaches it from the
// frame it is done with: the icon shows once the window is back on the root.
TEST_F(ScriptedManagerTest, AnIconShowsUnderAManagerSlowToLetTheWindowGo) {
  ScriptedManager manager({A::Grant, 0, {}, 0, 0, false, std::nullopt, 300});
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  Settle(manager, session);
  probe.MoveTo(7 + 60, kFrameTop + 60);
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    probe.Button(1, true);
    probe.Button(1, false);
  }
  std::vector<Place> shown;
  EXPECT_TRUE(PollUntil([&] {
    shown = FindWindows(probe, "Zoomlet");
    return shown.size() == 2 && std::min(shown[0].width, shown[1].width) < kSide;
  })) << "no icon and title: "
      << shown.size() << " windows";
}

// A manager that tiles the window and keeps it so (spectrwm), telling of
// the size asked: the view fills the whole tile, a press at its far corner
// is the window's, the size stored stays the user's, and once the manager
// lets go the user's size comes back.
TEST_F(ScriptedManagerTest, ATileIsShownWholeAndNeverStored) {
  constexpr int kTileX = 20, kTileY = 30, kTileW = 400, kTileH = 300;
  constexpr int kPointerX = 600, kPointerY = 400;  // off the tile, its block on the screen
  ManagerScript script{A::Refuse, -kScreenW, std::pair{kTileX, kTileY}};
  script.size = std::pair{kTileW, kTileH};
  ScriptedManager manager(script);
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet", 5000, kTileW)) << session.Errors("zoomlet");
  Settle(manager, session);
  probe.MoveTo(kPointerX, kPointerY);
  SettledPaints(session, "zoomlet");
  const auto tile = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->x, kTileX);
  EXPECT_EQ(tile->y, kTileY);
  EXPECT_EQ(tile->height, kTileH);
  const Place client = ClientOf(*tile);
  const int columns = (client.width + 7) / 7, rows = (client.height + 7) / 7;
  EXPECT_EQ(ViewMismatches(probe, client, kPointerX, kPointerY, true, 7, columns, rows), 0)
      << "the view does not fill the tile";

  // A click at the tile's far corner is a move that ends where it began:
  // recorded, the place the tile's and the size the user's.
  probe.MoveTo(client.x + client.width - 2, client.y + client.height - 2);
  probe.Button(1, true);
  probe.Button(1, false);
  const Record expected{0, 1, kTileX, static_cast<std::int16_t>(kScreenH - kTileY - kSide), 7, 16, 16};
  EXPECT_EQ(session.StoredWithin(expected), expected) << "the press at the far corner was not the window's";

  manager.LetGo();
  if (!WaitForWindow(probe, "Zoomlet", 5000, kSide)) {
    const auto now = FindWindow(probe, "Zoomlet");
    FAIL() << "the user's size did not come back: " << (now ? now->width : -1) << "x" << (now ? now->height : -1);
  }
  const auto floated = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(floated);
  EXPECT_EQ(floated->height, kSide);
  probe.MoveTo(kPointerX, kPointerY);
  SettledPaints(session, "zoomlet");
  EXPECT_EQ(ViewMismatches(probe, ClientOf(*floated), kPointerX, kPointerY, true), 0);
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), expected);
}

// A manager that holds every window at a size of its own, smaller than the
// view and larger than the icon (sway's floating minimum on the icon): the
// view fills what it is given, and the icon shows its picture on its own
// background all over its window.
TEST_F(ScriptedManagerTest, AHeldSizeIsFilledByTheViewAndTheIcon) {
  constexpr int kHeldW = 75, kHeldH = 50;
  constexpr int kPointerX = 600, kPointerY = 400;
  ManagerScript script{A::Grant, 0, {}};
  script.size = std::pair{kHeldW, kHeldH};
  ScriptedManager manager(script);
  ZoomletSession session;
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet", 5000, kHeldW)) << session.Errors("zoomlet");
  Settle(manager, session);
  probe.MoveTo(kPointerX, kPointerY);
  SettledPaints(session, "zoomlet");
  const auto held = FindWindow(probe, "Zoomlet", kHeldW);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->height, kHeldH);
  const Place client = ClientOf(*held);
  EXPECT_EQ(
      ViewMismatches(probe, client, kPointerX, kPointerY, true, 7, (client.width + 7) / 7, (client.height + 7) / 7), 0)
      << "the view does not fill the window";

  probe.MoveTo(client.x + client.width / 2, client.y + client.height / 2);
  for (int click = 0; click < 2; ++click) {
    probe.Button(1, true);
    probe.Button(1, false);
  }
  ASSERT_TRUE(PollUntil(
      [&] {
        const auto stored = session.Stored();
        return stored && (*stored)[0] == 1;
      },
      3000))
      << "the double click did not minimize";
  // The user's size, not the one the manager held.
  EXPECT_EQ((*session.Stored())[5], 16);
  EXPECT_EQ((*session.Stored())[6], 16);
  probe.MoveTo(kPointerX, kPointerY);
  SettledPaints(session, "zoomlet");
  const auto icon = FindWindow(probe, "Zoomlet", kHeldW);
  ASSERT_TRUE(icon) << "no icon at the size the manager holds it";
  constexpr pm::Pixel kIconBackground = 0xCCCCCC;
  // Held taller than it asked, it goes up where its title would fall off
  // the screen (the work area here).
  EXPECT_EQ(icon->height, kHeldH);
  EXPECT_LE(icon->y + icon->height, kScreenH) << "the icon held larger passes the screen's bottom";
  std::vector<Place> shown;
  ASSERT_TRUE(PollUntil([&] { return (shown = FindWindows(probe, "Zoomlet")).size() == 2; })) << "no icon title";
  const Place &title = shown[0].y > shown[1].y ? shown[0] : shown[1];
  EXPECT_GE(title.y, icon->y + icon->height) << "the title is not under the icon";
  EXPECT_LE(title.y + title.height, kScreenH) << "the title passes the screen's bottom";
  const int rows = std::min(icon->height, kScreenH - icon->y);
  ASSERT_GT(rows, kHeldH / 2);
  const std::vector<pm::Pixel> pixels = probe.Read(icon->x, icon->y, icon->width, rows);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kHeldW * rows));
  for (const auto &[x, y] : {std::pair{0, 0}, {kHeldW - 1, 0}, {0, rows - 1}, {kHeldW - 1, rows - 1}}) {
    EXPECT_EQ(pixels[static_cast<std::size_t>(y * kHeldW + x)], kIconBackground) << "at " << x << "," << y;
  }
  EXPECT_GT(std::ranges::count_if(pixels, [&](pm::Pixel p) { return p != kIconBackground; }), 100)
      << "no picture on the icon";
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
}

INSTANTIATE_TEST_SUITE_P(
    Managers, ScriptedManagerTest,
    ::testing::Values(Case{"GrantsEachRequest", {A::Grant, 0, {}}, std::pair{200, 150}},
                      Case{"GrantsLateOnlyTheLatest", {A::Coalesce, 0, {}}, std::pair{200, 150}},
                      Case{"RefusesPastAWallSayingWhereItKeepsIt", {A::Refuse, kWall, {}}, std::nullopt},
                      Case{"MovesTheFrameSayingNothing", {A::Clamp, 0, {}}, std::pair{200, 150}},
                      Case{"StopsTheFrameAtAWallSayingNothing", {A::Clamp, kWall, {}}, std::nullopt},
                      Case{"RefusesPastAWallSayingWhereOnlyThen", {A::QuietRefuse, kWall, {}}, std::nullopt},
                      Case{"MovesItInAFrameSayingNothing", {A::Contain, 0, {}}, std::pair{200, 150}},
                      Case{"StopsItInAFrameAtAWallSayingNothing", {A::Contain, kWall, {}}, std::nullopt},
                      Case{"FramesItAnywayWithATitleBar", {A::Grant, 0, {}, 27, 0}, std::pair{200, 150}},
                      Case{"FramesItAnywayAndKeepsABorder", {A::Grant, 0, {}, 23, 2}, std::pair{200, 150}},
                      Case{"FramesNothingAndKeepsABorder", {A::Bare, 0, {}, 0, 2}, std::pair{200, 150}}),
    [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.what); });

}  // namespace
}  // namespace x11_test
