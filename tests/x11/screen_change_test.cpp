// SPDX-License-Identifier: MIT
// The screen-change notice: a change inside the watched area is told, one
// outside it is not, and neither is our own window's repaint.
#include <chrono>

#include "support.h"

namespace pm::x11 {
namespace {

using x11_test::Collect;
using x11_test::MakeDriver;
using x11_test::Probe;

// Waits up to `ms` for a notice; input that comes meanwhile is dropped.
std::optional<RECTL> NoticeWithin(X11Driver &driver, std::uint64_t ms) {
  const std::uint64_t end = driver.NowMs() + ms;
  while (driver.NowMs() < end) {
    const auto e = driver.WaitEvent(end - driver.NowMs());
    if (e && e->kind == InputKind::ScreenChanged) return e->area;
  }
  return std::nullopt;
}

TEST(X11ScreenChange, OnlyChangesInTheWatchedAreaOutsideOurWindowsAreTold) {
  Probe probe;
  auto driver = MakeDriver();
  ASSERT_TRUE(driver->ScreenWatchAvailable());
  // Another client's window at X's (100, 100), 50 x 50: the platform's (100, 618) to (150, 668).
  const Window inside = probe.MakeWindow(100, 100, 50, 50, 0x102030);
  const Window outside = probe.MakeWindow(400, 100, 50, 50, 0x102030);
  // Ours, also inside the watched area.
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {160, 600, 200, 660}, true, {0, 0});
  Surface ours(40, 60, 0x445566);
  driver->Present(1, ours, ours.Bounds());
  driver->WatchScreenArea({80, 580, 220, 700});
  Collect(*driver);  // the notices of what came before too

  probe.Paint(outside, 0xFF0000);
  EXPECT_FALSE(NoticeWithin(*driver, 300)) << "a change outside the watched area";

  for (Pixel c : {0x00FF00u, 0x0000FFu, 0xFFFFFFu}) {
    ours.Fill(c);
    driver->Present(1, ours, ours.Bounds());
  }
  EXPECT_FALSE(NoticeWithin(*driver, 300)) << "our own window's repaint";

  probe.Paint(inside, 0x00FF00);
  const auto change = NoticeWithin(*driver, 2000);
  ASSERT_TRUE(change) << "a change inside the watched area";
  EXPECT_TRUE(RectsEqual(*change, {100, 618, 150, 668}))
      << change->xLeft << "," << change->yBottom << " to " << change->xRight << "," << change->yTop;

  driver->WatchScreenArea({0, 0, 0, 0});
  probe.Paint(inside, 0x0000FF);
  EXPECT_FALSE(NoticeWithin(*driver, 300)) << "after watching stopped";
}

// While the area moves (the pointer moving) the watch rests; once still it
// resumes, first with a notice for the whole area, then as ever.
TEST(X11ScreenChange, AMovedAreaRestsThenResumesWithOneNoticeForAllOfIt) {
  Probe probe;
  auto driver = MakeDriver();
  const Window w = probe.MakeWindow(300, 300, 20, 20, 0);  // the platform's (300, 448) to (320, 468)
  driver->WatchScreenArea({0, 0, 200, 200});
  Collect(*driver);  // the notices of what came before too

  const RECTL moved{250, 400, 450, 500};
  const std::uint64_t start = driver->NowMs();
  driver->WatchScreenArea(moved);
  probe.Paint(w, 0xFF0000);
  const auto first = NoticeWithin(*driver, 1000);
  ASSERT_TRUE(first);
  EXPECT_GE(driver->NowMs() - start, ScreenWatch::kRestMs);
  EXPECT_TRUE(RectsEqual(*first, moved)) << first->xLeft << "," << first->yBottom;

  probe.Paint(w, 0x00FF00);
  const auto second = NoticeWithin(*driver, 1000);
  ASSERT_TRUE(second);
  EXPECT_TRUE(RectsEqual(*second, {300, 448, 320, 468})) << second->xLeft << "," << second->yBottom;
}

TEST(X11ScreenChange, ABurstOfChangesIsOneNoticeARefresh) {
  Probe probe;
  auto driver = MakeDriver();
  const Window w = probe.MakeWindow(300, 300, 20, 20, 0);
  driver->WatchScreenArea({0, 0, 1024, 768});
  Collect(*driver);  // the notices of what came before too
  for (unsigned long c = 1; c <= 20; ++c) probe.Paint(w, c * 0x0A0A0A);
  int notices = 0;
  const std::uint64_t start = driver->NowMs();
  while (driver->NowMs() - start < 300) {
    const auto e = driver->WaitEvent(300 - (driver->NowMs() - start));
    if (e && e->kind == InputKind::ScreenChanged) ++notices;
  }
  // Twenty changes sent at once arrive within a refresh or two.
  EXPECT_GE(notices, 1);
  EXPECT_LE(notices, 3);
}

TEST(X11ScreenChange, UnderACompositorTheWatchedAreaIsRefreshedAtALowRate) {
  Probe probe;
  auto driver = MakeDriver();
  driver->WatchScreenArea({100, 100, 200, 200});
  Collect(*driver);  // the notices of what came before too
  EXPECT_FALSE(NoticeWithin(*driver, 3 * ChangeThrottle::kCompositedMs)) << "no compositor, a still screen";

  // A compositing manager announces itself by owning _NET_WM_CM_S0.
  const Window manager = probe.MakeWindow(0, 0, 1, 1, 0);
  XSetSelectionOwner(probe.Get(), XInternAtom(probe.Get(), "_NET_WM_CM_S0", False), manager, CurrentTime);
  XSync(probe.Get(), False);
  int notices = 0;
  const std::uint64_t start = driver->NowMs();
  while (driver->NowMs() - start < 5 * ChangeThrottle::kCompositedMs) {
    if (const auto change = NoticeWithin(*driver, 5 * ChangeThrottle::kCompositedMs - (driver->NowMs() - start))) {
      EXPECT_TRUE(RectsEqual(*change, {100, 100, 200, 200}));
      ++notices;
    }
  }
  EXPECT_GE(notices, 3);
  EXPECT_LE(notices, 6);

  XDestroyWindow(probe.Get(), manager);  // the manager goes, and its selection with it
  XSync(probe.Get(), False);
  NoticeWithin(*driver, 100);
  EXPECT_FALSE(NoticeWithin(*driver, 3 * ChangeThrottle::kCompositedMs)) << "after the compositor left";
}

}  // namespace
}  // namespace pm::x11
