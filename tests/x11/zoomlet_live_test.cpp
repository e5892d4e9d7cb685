// SPDX-License-Identifier: MIT
// The live view: the real zoomlet follows a screen that changes under a
// still pointer, and does nothing at all while neither moves.
#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

#include "zoomlet_x11.h"

namespace x11_test {
namespace {

// Another client's window whose colour the test sets (colour_window.cpp).
class ColourWindow {
 public:
  ColourWindow(int x, int y, int width, int height) {
    const std::string command = std::string("'" X11_COLOUR_WINDOW "' ") + std::to_string(x) + " " + std::to_string(y) +
                                " " + std::to_string(width) + " " + std::to_string(height);
    m_pipe = popen(command.c_str(), "w");
    if (!m_pipe) throw std::runtime_error("cannot run x11_colour_window");
  }
  ~ColourWindow() { pclose(m_pipe); }
  ColourWindow(const ColourWindow &) = delete;
  ColourWindow &operator=(const ColourWindow &) = delete;

  void Paint(pm::Pixel colour) {
    std::fprintf(m_pipe, "%06x\n", colour);
    std::fflush(m_pipe);
  }

 private:
  FILE *m_pipe = nullptr;
};

constexpr int kPointerX = 600;
constexpr int kPointerY = 300;

class ZoomletLive : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(kPointerX - 50, kPointerY);
    session.Start("zoomlet");
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << session.Errors("zoomlet");
    client = ClientOf(*frame);
    probe.MoveTo(kPointerX, kPointerY);
    ASSERT_TRUE(PollUntil([&] { return ViewMismatches(probe, client, kPointerX, kPointerY, true) == 0; }));
  }

  Probe probe;
  ZoomletSession session;
  Place client;
};

// An 8 x 8 window at the pointer turns red, then green: each shows in the
// view, with one paint each, though the pointer never moves.
TEST_F(ZoomletLive, AChangeUnderAStillPointerShowsInTheView) {
  ColourWindow window(kPointerX, kPointerY, 8, 8);  // black as it appears
  const auto shows = [&](pm::Pixel colour) {
    const ScreenPicture screen = [&](int x, int y) {
      return x < kPointerX + 8 && y < kPointerY + 8 ? colour : Pattern(x, y);
    };
    int bad = -1;
    const bool shown = PollUntil(
        [&] { return (bad = ViewMismatches(probe, client, kPointerX, kPointerY, true, 7, 16, 16, screen)) == 0; });
    if (!shown) ADD_FAILURE() << bad << " pixels differ";
    return shown;
  };
  ASSERT_TRUE(shows(0x000000)) << "the window appearing";
  for (const pm::Pixel colour : {0xFF0000u, 0x00FF00u}) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    const std::size_t before = SettledPaints(session, "zoomlet");
    window.Paint(colour);
    EXPECT_TRUE(shows(colour));
    EXPECT_EQ(SettledPaints(session, "zoomlet"), before + 1) << "one change, one paint";
  }
}

// Neither the view's own repaints nor changes away from the block under
// the pointer wake it.
TEST_F(ZoomletLive, WhatIsNotUnderTheViewMakesNoRepaint) {
  struct Case {
    const char *what;
    bool animate;
  };
  for (const Case c : {Case{"a still screen", false}, Case{"a change away from the block", true}}) {
    SCOPED_TRACE(c.what);
    std::optional<ColourWindow> far;
    if (c.animate) far.emplace(100, 100, 40, 40);
    const std::size_t before = SettledPaints(session, "zoomlet");
    for (int i = 0; i < 30; ++i) {
      if (far) far->Paint(i % 2 ? 0xFF00FFu : 0x00FFFFu);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // timed: 1.5 s in which no paint may come
    }
    EXPECT_EQ(SettledPaints(session, "zoomlet"), before);
  }
}

// Another client warps the pointer (no raw motion comes of it) while a
// small window far from the view repaints ten times a second, each time a
// wake-up: the view still shows the block at the new place within 300 ms.
TEST_F(ZoomletLive, AWarpShowsWhileSomethingElseRedraws) {
  std::atomic<bool> stop{false};
  std::thread animate([&] {
    ColourWindow far(100, 600, 40, 40);
    for (int i = 0; !stop; ++i) {
      far.Paint(i % 2 ? 0xFF00FFu : 0x00FFFFu);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // several wakes since the last pointer news
  for (const auto &[x, y] : {std::pair{800, 500}, std::pair{300, 200}}) {
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, x, y);
    XSync(probe.Get(), False);
    int bad = -1;
    EXPECT_TRUE(PollUntil([&, x = x, y = y] { return (bad = ViewMismatches(probe, client, x, y, true)) == 0; }, 300))
        << "warped to " << x << "," << y << ": " << bad << " pixels differ";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // timed: the next warp long after the last news
  }
  stop = true;
  animate.join();
}

// The watch covers the largest block the view could show at the pointer,
// its client's size at the smallest factor, 3: from the pointer's own
// pixel rightwards and down. A one-pixel change at either far corner of
// that block repaints; one just beyond any of its edges does not.
TEST_F(ZoomletLive, TheWatchIsTheLargestBlockTheViewCanShow) {
  const int cx = client.width / 3 + 1, cy = client.height / 3 + 1;  // 38 x 38 for the default view
  const int yPm = kScreenH - 1 - kPointerY;
  const std::string area = "{" + std::to_string(kPointerX) + "," + std::to_string(yPm - cy + 1) + "," +
                           std::to_string(kPointerX + cx) + "," + std::to_string(yPm + 1) + "}";
  const auto watches = session.Calls("PmWatchScreenArea", "zoomlet");
  ASSERT_FALSE(watches.empty());
  ASSERT_EQ(watches.back().args.size(), 3u);
  EXPECT_EQ(watches.back().args[2], area) << "platform coordinates, exclusive upper-right";
  EXPECT_EQ(watches.back().result, "0x1");

  struct Case {
    const char *what;
    int x, y;  // X's terms
    bool repaints;
  };
  const Case cases[] = {
      {"the pointer's pixel", kPointerX, kPointerY, true},
      {"the far corner", kPointerX + cx - 1, kPointerY + cy - 1, true},
      {"left of the block", kPointerX - 1, kPointerY, false},
      {"above it", kPointerX, kPointerY - 1, false},
      {"right of it", kPointerX + cx, kPointerY, false},
      {"below it", kPointerX, kPointerY + cy, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = SettledPaints(session, "zoomlet");
    {
      ColourWindow pixel(c.x, c.y, 1, 1);
      pixel.Paint(0xFF00FFu);
      const std::size_t after = SettledPaints(session, "zoomlet");
      if (c.repaints) {
        EXPECT_GT(after, before);
      } else {
        EXPECT_EQ(after, before);
      }
    }
    SettledPaints(session, "zoomlet");  // the window going may repaint too
  }
}

// A minimized view shows nothing of the screen: the first move stops the
// watch, and changes under the pointer make no paint; a restore brings it back.
TEST_F(ZoomletLive, AMinimizedViewWatchesNothing) {
  probe.MoveTo(client.x + 10, client.y + 10);
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));  // clicks at a hand's pace
    probe.Button(1, true);
    probe.Button(1, false);
  }
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet", client.width + 8); })) << "still restored";
  probe.MoveTo(kPointerX, kPointerY);
  const auto lastWatch = [&] {
    const auto calls = session.Calls("PmWatchScreenArea", "zoomlet");
    return calls.empty() || calls.back().args.size() != 3 ? std::string() : calls.back().args[2];
  };
  ASSERT_TRUE(PollUntil([&] { return lastWatch() == "NULL"; })) << lastWatch();
  ColourWindow window(kPointerX, kPointerY, 8, 8);
  const std::size_t before = SettledPaints(session, "zoomlet");
  for (int i = 0; i < 10; ++i) {
    window.Paint(i % 2 ? 0xFF0000u : 0x0000FFu);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // timed: changes over 0.3 s that make no paint
  }
  EXPECT_EQ(SettledPaints(session, "zoomlet"), before);
}

}  // namespace
}  // namespace x11_test
