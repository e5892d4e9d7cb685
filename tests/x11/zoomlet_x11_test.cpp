// The real zoomlet on the test X server, driven through XTest as a user's
// hand would drive it, and checked on the real screen and in its profile.
#include "zoomlet_x11.h"

#include <cstdlib>

namespace x11_test {
namespace {

// The default frame, 119 x 119 at the platform's (7, 7), in X's terms.
constexpr int kFrameX = 7;
constexpr int kFrameTop = kScreenH - 7 - 119;

class ZoomletX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  // Starts zoomlet and waits for its frame on the screen.
  Place StartShown(const std::string &name = "zoomlet") {
    session.Start(name);
    const auto frame = WaitForWindow(probe, "Zoomlet");
    if (!frame) ADD_FAILURE() << "no frame on the screen: " << session.Errors(name);
    return frame.value_or(Place{});
  }

  // A move made of small steps, as a hand makes it.
  void Glide(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    for (int s = 1; s <= kSteps; ++s) {
      probe.MoveTo(fromX + (toX - fromX) * s / kSteps, fromY + (toY - fromY) * s / kSteps);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    probe.MoveTo(fromX, fromY);
    probe.Button(1, true);
    Glide(fromX, fromY, toX, toY);
    probe.Button(1, false);
  }
  void Click(int x, int y) {
    probe.MoveTo(x, y);
    probe.Button(1, true);
    probe.Button(1, false);
  }

  Probe probe;
  ZoomletSession session;
};

TEST_F(ZoomletX11, TheDriverNamesItsDisplay) {
  auto driver = MakeDriver();
  EXPECT_EQ(driver->DisplayName(), std::getenv("DISPLAY"));
}

// After each move the view shows the block at the pointer, square by
// square, and the first paint after the move already shows it.
TEST_F(ZoomletX11, ViewShowsTheBlockAtThePointerWithinOneRepaint) {
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid on" : "grid off");
    ZoomletSession run;
    run.Store({0, static_cast<std::int16_t>(grid ? 1 : 0), 7, 7, 7, 16, 16});
    run.Start("zoomlet");
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << run.Errors("zoomlet");
    EXPECT_EQ(frame->width, grid ? 119 : 120);
    const Place client = ClientOf(*frame);
    for (const auto &[px, py] : {std::pair{300, 200}, std::pair{700, 500}, std::pair{1000, 750}}) {
      const int x = px, y = py;  // clang 14 lets no lambda capture a structured binding
      SCOPED_TRACE("pointer at " + std::to_string(x) + "," + std::to_string(y));
      ASSERT_TRUE(PollUntil([&] { return !run.Calls("WinBeginPaint", "zoomlet").empty(); }));
      // Let the paints of the last move finish, so the count below is this move's.
      const std::size_t before = SettledPaints(run, "zoomlet", 100);
      probe.MoveTo(x, y);
      int bad = -1;
      EXPECT_TRUE(PollUntil([&] { return (bad = ViewMismatches(probe, client, x, y, grid)) == 0; }))
          << bad << " pixels differ";
      EXPECT_EQ(run.Calls("WinBeginPaint", "zoomlet").size(), before + 1);
    }
  }
}

TEST_F(ZoomletX11, DragMovesTheWindowAndSavesWhereItEnded) {
  const Place frame = StartShown();
  ASSERT_EQ(frame.x, kFrameX);
  ASSERT_EQ(frame.y, kFrameTop);
  // 193 right and 143 up: the platform's (200, 150).
  Drag(60, 700, 60 + 193, 700 - 143);
  probe.MoveTo(600, 300);  // the first paint after the drag records it
  EXPECT_EQ(session.StoredWithin({0, 1, 200, 150, 7, 16, 16}), (Record{0, 1, 200, 150, 7, 16, 16}));
  const auto moved = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 200);
  EXPECT_EQ(moved->y, kScreenH - 150 - 119);
}

// A window manager's move (here another client's request) is where the
// frame then is: the next drag starts from there, and saves where it ends.
TEST_F(ZoomletX11, AMoveByTheDesktopIsWhereTheNextDragStarts) {
  const Place frame = StartShown();
  XMoveWindow(probe.Get(), frame.window, 300, 400);
  XSync(probe.Get(), False);
  const std::int16_t y = kScreenH - 400 - 119;
  ASSERT_TRUE(PollUntil([&] {
    const auto now = FindWindow(probe, "Zoomlet");
    return now && now->x == 300 && now->y == 400;
  }));
  Drag(300 + 60, 400 + 60, 300 + 60 + 10, 400 + 60);
  probe.MoveTo(600, 300);
  EXPECT_EQ(session.StoredWithin({0, 1, 310, y, 7, 16, 16}), (Record{0, 1, 310, y, 7, 16, 16}));
  const auto moved = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 310);
  EXPECT_EQ(moved->y, 400);
}

TEST_F(ZoomletX11, ResizeSnapsToWholeEnlargedPixels) {
  struct Case {
    const char *what;
    int toX, toY;  // where the right border (x 122 to 125) or the corner is dragged to
    bool corner;
    Record expected;
  };
  const Case cases[] = {
      {"147 wide gives 20 columns", 152, 0, false, {0, 1, 7, 7, 7, 20, 16}},
      {"off the grid snaps", 154, 0, false, {0, 1, 7, 7, 7, 20, 16}},
      {"the square minimum", 10, 757, true, {0, 1, 7, 7, 7, 5, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZoomletSession run;
    run.Start("zoomlet");
    ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << run.Errors("zoomlet");
    // The border's middle, or the upper-right corner (the platform's 124, 124).
    const int fromX = 124;
    const int fromY = c.corner ? kScreenH - 1 - 124 : kScreenH - 1 - 60;
    Drag(fromX, fromY, c.toX, c.corner ? c.toY : fromY);
    probe.MoveTo(600, 300);
    EXPECT_EQ(run.StoredWithin(c.expected), c.expected);
    const int width = 7 * c.expected[5] - 1 + 8;
    const int height = 7 * c.expected[6] - 1 + 8;
    const auto shown = WaitForWindow(probe, "Zoomlet", 3000, width);
    ASSERT_TRUE(shown) << "a frame " << width << " wide";
    EXPECT_EQ(shown->height, height);
  }
}

// Minimized by a double click, then the icon's system menu by the keyboard:
// 5x, and Restore, which brings the frame back at the size 5x gives.
TEST_F(ZoomletX11, DoubleClickGivesTheIconWhoseMenuSetsAFactorAndRestores) {
  StartShown();
  // The click waits until zoomlet has seen the pointer arrive over it.
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(60, 700);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  // Clicks a hand makes: a window manager that sees the second press only
  // a moment after the first release may keep it (openbox does).
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    probe.Button(1, true);
    probe.Button(1, false);
  }
  EXPECT_EQ(session.StoredWithin({1, 1, 7, 7, 7, 16, 16}), (Record{1, 1, 7, 7, 7, 16, 16}));
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet", 119); })) << "the restored frame is gone";
  std::optional<Place> icon;
  ASSERT_TRUE(PollUntil([&] {
    icon = FindWindow(probe, "Zoomlet");
    return icon && icon->width < 119;
  })) << "an icon";

  // The menu opens with Restore selected: Move, Close (Minimize is
  // disabled), Magnification, into it (3x), 4x, 5x.
  Click(icon->x + icon->width / 4, icon->y + icon->height / 4);
  ASSERT_TRUE(PollUntil([&] { return KeyboardHeld(probe); })) << "the menu takes the keyboard as it shows";
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
  std::optional<Record> stored;
  ASSERT_TRUE(PollUntil([&] {
    stored = session.Stored();
    return stored && (*stored)[4] == 5;
  })) << "factor 5 stored";
  EXPECT_EQ((*stored)[0], 1) << "still minimized";

  ASSERT_TRUE(PollUntil([&] { return !KeyboardHeld(probe); })) << "the menu closed";
  // Far enough from the first click that the two are no double click.
  Click(icon->x + icon->width * 3 / 4, icon->y + icon->height * 3 / 4);
  ASSERT_TRUE(PollUntil([&] { return KeyboardHeld(probe); }));
  probe.Key(XK_Return);  // Restore
  ASSERT_TRUE(PollUntil([&] {
    stored = session.Stored();
    return stored && (*stored)[0] == 0;
  })) << "restored";
  const int width = 5 * (*stored)[5] - 1 + 8;
  const int height = 5 * (*stored)[6] - 1 + 8;
  const auto frame = WaitForWindow(probe, "Zoomlet", 3000, width);
  ASSERT_TRUE(frame) << "a frame " << width << " wide";
  EXPECT_EQ(frame->height, height);
  probe.MoveTo(600, 300);
  EXPECT_TRUE(PollUntil(
      [&] { return ViewMismatches(probe, ClientOf(*frame), 600, 300, true, 5, (*stored)[5], (*stored)[6]) == 0; }));
}

// The second names the same server another way: its screen, and the local socket.
TEST_F(ZoomletX11, ASecondInstanceOnTheSameDisplayIsRefused) {
  StartShown("first");
  session.Start("second", "unix" + std::string(std::getenv("DISPLAY")) + ".0");
  ASSERT_TRUE(WaitForWindow(probe, "Whoops!")) << session.Errors("second");
  probe.Key(XK_Escape);
  EXPECT_EQ(session.Wait("second"), 1) << session.Errors("second");
  EXPECT_EQ(session.Calls("WinMessageBox", "second").size(), 1u);
  EXPECT_TRUE(session.Calls("WinAddSwitchEntry", "second").empty());
  EXPECT_TRUE(session.Running("first"));
}

TEST_F(ZoomletX11, AKilledInstancesLockDoesNotBlockTheNext) {
  StartShown("killed");
  session.Kill("killed");
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet"); }));
  StartShown("next");
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty());
  EXPECT_TRUE(session.Running("next"));
}

// Needs a second server: ZOOMLET_OTHER_DISPLAY.
TEST_F(ZoomletX11, AnInstanceOnAnotherDisplayStarts) {
  const char *other = std::getenv("ZOOMLET_OTHER_DISPLAY");
  ASSERT_NE(other, nullptr) << "ZOOMLET_OTHER_DISPLAY names the second server";
  StartShown("here");
  session.Start("there", other);
  EXPECT_TRUE(PollUntil([&] { return session.Calls("WinAddSwitchEntry", "there").size() == 1; }, 5000))
      << session.Errors("there");
  EXPECT_TRUE(session.Calls("WinMessageBox", "there").empty());
  EXPECT_TRUE(session.Running("there"));
  EXPECT_TRUE(session.Running("here"));
}

}  // namespace
}  // namespace x11_test
