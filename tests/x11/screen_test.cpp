// SPDX-License-Identifier: MIT
// Reading the screen: the root's picture exactly, black beyond its edges,
// through shared memory and without.
#include "support.h"

namespace pm::x11 {
namespace {

using x11_test::MakeDriver;
using x11_test::Pattern;
using x11_test::Probe;

class X11ScreenRead : public ::testing::TestWithParam<bool> {};  // the parameter: no MIT-SHM

TEST_P(X11ScreenRead, ReadsTheRootPictureAndBlackOutsideTheScreen) {
  Probe probe;
  probe.ShowPattern();
  auto driver = MakeDriver(GetParam());
  const RECTL cases[] = {
      {0, 0, 1024, 768},       // the whole screen
      {10, 20, 26, 36},        // a magnifier's block
      {0, 0, 1, 1},            // the lower-left pixel
      {1023, 767, 1024, 768},  // the upper-right one
      {-5, -3, 11, 13},        // past the lower-left corner
      {1016, 760, 1032, 776},  // past the upper-right corner
      {-100, 300, -50, 350},   // wholly off the screen
      {500, 700, 540, 900},    // past the top
      {500, 750, 540, 790},    // past the top only, a block's size
      {300, -20, 340, 20},     // past the bottom only
      {1000, 300, 1040, 340},  // past the right only
  };
  // On the heap, and in the display's memory, which a block wholly on the
  // screen is read into in place.
  Surface heap;
  Surface shown(driver->PixelMemory());
  for (const RECTL &r : cases) {
    for (Surface *into : {&heap, &shown}) {
      Surface &out = *into;
      // Holding pixels, as the view's surface does: what lies beyond the screen must become black.
      out.Resize(r.xRight - r.xLeft, r.yTop - r.yBottom);
      out.Fill(0xABCDEF);
      driver->ReadScreen(r, out);
      SCOPED_TRACE(into == &heap ? "on the heap" : "in the display's memory");
      SCOPED_TRACE(std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + " to " + std::to_string(r.xRight) + "," +
                   std::to_string(r.yTop));
      ASSERT_EQ(out.Width(), r.xRight - r.xLeft);
      ASSERT_EQ(out.Height(), r.yTop - r.yBottom);
      int wrong = 0;
      for (LONG y = 0; y < out.Height(); ++y) {
        for (LONG x = 0; x < out.Width(); ++x) {
          const LONG sx = r.xLeft + x;
          const LONG sy = r.yBottom + y;
          const bool on = sx >= 0 && sx < 1024 && sy >= 0 && sy < 768;
          const Pixel want = on ? Pattern(sx, 767 - sy) : 0;
          if (out.At(x, y) != want && wrong++ == 0) {
            ADD_FAILURE() << "at " << sx << "," << sy << ": " << out.At(x, y) << " instead of " << want;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SharedAndPlain, X11ScreenRead, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "Plain" : "Shared"; });

// The block at the pointer, as a magnifier reads it after a move.
Surface ReadAtPointer(X11Driver &driver) {
  const POINTL p = driver.PointerPos();
  Surface out;
  driver.ReadScreen({p.x, p.y - 15, p.x + 16, p.y + 1}, out);
  return out;
}

void ExpectPattern(const Surface &out, POINTL pointer, const char *what) {
  int wrong = 0;
  for (LONG y = 0; y < out.Height(); ++y)
    for (LONG x = 0; x < out.Width(); ++x) {
      const LONG sx = pointer.x + x;
      const LONG sy = pointer.y - 15 + y;
      if (out.At(x, y) != Pattern(sx, 767 - sy) && wrong++ == 0) ADD_FAILURE() << what << " at " << sx << "," << sy;
    }
  EXPECT_EQ(wrong, 0) << what;
}

// Moves the pointer and takes the move as the runtime would, the paint's
// read following at once.
void MoveAndTake(Probe &probe, X11Driver &driver, int x, int y) {
  probe.MoveTo(x, y);
  const POINTL want = PointFromX(x, y, 768);
  for (int i = 0; i < 50; ++i) {
    const auto e = driver.WaitEvent(100);
    if (e && e->kind == InputKind::PointerMove && e->pt.x == want.x && e->pt.y == want.y) return;
  }
  ADD_FAILURE() << "no move to " << x << "," << y;
}

TEST(X11Screen, AReadAfterAPointerQueryCameWithItUnlessThePointerJumped) {
  Probe probe;
  probe.ShowPattern();
  auto driver = MakeDriver(false, 600'000);
  MoveAndTake(probe, *driver, 300, 300);
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "the first read, alone");
  const unsigned long before = driver->ScreenReadsAhead();

  x11_test::Collect(*driver);             // a refresh later: the next move is asked for at once
  MoveAndTake(probe, *driver, 320, 290);  // within the margin
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "a read after a short move");
  EXPECT_EQ(driver->ScreenReadsAhead(), before + 1) << "it came with the query";
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "the same read again, alone");
  EXPECT_EQ(driver->ScreenReadsAhead(), before + 1) << "one read a flight";

  x11_test::Collect(*driver);
  MoveAndTake(probe, *driver, 900, 600);  // far past it
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "a read after a jump");
  EXPECT_EQ(driver->ScreenReadsAhead(), before + 1);

  x11_test::Collect(*driver);
  MoveAndTake(probe, *driver, 1015, 760);  // its block past the screen's corner
  const Surface corner = ReadAtPointer(*driver);
  EXPECT_EQ(corner.At(15, 15), 0u) << "off the screen is black";
  EXPECT_EQ(corner.At(0, 15), Pattern(1015, 760));
}

// What the runtime says it reads next is read ahead, not the last read's
// block; nothing is once it expects no read.
TEST(X11Screen, TheReadAheadIsTheBlockTheRuntimeExpects) {
  Probe probe;
  probe.ShowPattern();
  auto driver = MakeDriver(false, 600'000);
  MoveAndTake(probe, *driver, 300, 300);
  const POINTL p = driver->PointerPos();
  driver->ExpectRead({p.x, p.y - 15, p.x + 16, p.y + 1}, p);
  Surface elsewhere;
  driver->ReadScreen({600, 100, 700, 200}, elsewhere);  // no block at the pointer: not the one expected
  const unsigned long before = driver->ScreenReadsAhead();

  x11_test::Collect(*driver);
  MoveAndTake(probe, *driver, 320, 290);
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "the block expected");
  EXPECT_EQ(driver->ScreenReadsAhead(), before + 1) << "it came with the query";

  driver->ExpectRead({0, 0, 0, 0}, driver->PointerPos());
  x11_test::Collect(*driver);
  MoveAndTake(probe, *driver, 330, 295);
  ExpectPattern(ReadAtPointer(*driver), driver->PointerPos(), "a read none expected");
  EXPECT_EQ(driver->ScreenReadsAhead(), before + 1) << "nothing was read ahead";
}

TEST(X11Screen, SizeIsTheRoots) {
  auto driver = MakeDriver();
  EXPECT_EQ(driver->ScreenWidth(), 1024);
  EXPECT_EQ(driver->ScreenHeight(), 768);
}

}  // namespace
}  // namespace pm::x11
