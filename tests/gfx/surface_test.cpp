// SPDX-License-Identifier: MIT
#include "gfx/Surface.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pm {
namespace {

// Checks how a Surface maps coordinates to memory and how it behaves at its limits. At and Set
// count rows from the bottom, while the buffer holds the top row first, so Row and Data must agree
// on the flip. Resizing may change that layout but keeps a buffer that is large enough.
TEST(Surface, StartsFilledWithTheGivenColour) {
  const Surface s(3, 2, 0x123456);
  EXPECT_EQ(s.Width(), 3);
  EXPECT_EQ(s.Height(), 2);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) EXPECT_EQ(s.At(x, y), 0x123456u) << x << "," << y;
}

TEST(Surface, MemoryHoldsTheTopRowFirst) {
  Surface s(3, 2);
  s.Set(0, 1, 0xAA);  // upper-left in the platform's coordinates
  s.Set(2, 0, 0xBB);  // lower-right
  EXPECT_EQ(s.Data()[0], 0xAAu);
  // The bottom row of two comes second in memory: 1 * 3 + 2 = 5.
  EXPECT_EQ(s.Data()[5], 0xBBu);
  EXPECT_EQ(s.Row(1), s.Data());
  EXPECT_EQ(s.Row(0), s.Data() + 3);
}

TEST(Surface, OutsideReadsBlackAndIgnoresWrites) {
  Surface s(2, 2, 0xFFFFFF);
  for (POINTL p : {POINTL{-1, 0}, POINTL{0, -1}, POINTL{2, 0}, POINTL{0, 2}}) {
    s.Set(p.x, p.y, 0x1);
    EXPECT_EQ(s.At(p.x, p.y), 0u) << p.x << "," << p.y;
  }
  // Without a check, a write to (-1,0) would land on the end of the row above, so the buffer
  // itself is examined.
  for (LONG i = 0; i < 4; ++i) EXPECT_EQ(s.Data()[i], 0xFFFFFFu);
}

TEST(Surface, ResizeWithinCapacityKeepsTheBuffer) {
  Surface s(64, 64);
  const Pixel *buffer = s.Data();
  const std::size_t capacity = s.Capacity();
  for (auto [w, h] : {std::pair{8, 8}, std::pair{32, 16}, std::pair{0, 0}, std::pair{64, 64}}) {
    s.Resize(w, h);
    EXPECT_EQ(s.Width(), w);
    EXPECT_EQ(s.Height(), h);
    EXPECT_EQ(s.Capacity(), capacity);
    if (w > 0) {
      EXPECT_EQ(s.Data(), buffer);
    }
  }
}

TEST(Surface, ResizedRowsAreLaidOutForTheNewWidth) {
  Surface s(4, 4);
  s.Resize(2, 3);
  s.Fill(0);
  s.Set(1, 2, 7);
  EXPECT_EQ(s.Data()[1], 7u);
  // The bottom row follows two rows of the new width, 2 * 2 = 4; the old width would give 8.
  EXPECT_EQ(s.Row(0), s.Data() + 4);
  EXPECT_EQ(s.Bounds().xRight, 2);
  EXPECT_EQ(s.Bounds().yTop, 3);
}

TEST(Surface, NegativeSizesAreRefused) {
  EXPECT_THROW(Surface(-1, 2), std::invalid_argument);
  Surface s(1, 1);
  EXPECT_THROW(s.Resize(3, -2), std::invalid_argument);
  EXPECT_EQ(s.Width(), 1);
}

}  // namespace
}  // namespace pm
