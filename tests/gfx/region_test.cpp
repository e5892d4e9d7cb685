// SPDX-License-Identifier: MIT
#include "gfx/Region.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <random>
#include <string>

#include "gfx/Rect.h"

namespace pm {
namespace {

// A plain pixel set over a small grid, the model a Region must agree with.
constexpr LONG kLo = -3;
// Exclusive: the grid runs from -3 to 12 on both axes, 16 pixels a side.
constexpr LONG kHi = 13;
constexpr LONG kSide = kHi - kLo;

// Starts empty, since a bitset starts with its bits clear. Coordinates must stay inside the grid
// because Index does not check them.
class PixelSet {
 public:
  // Works pixel by pixel: 'u' adds the rectangle, 'i' keeps what lies inside it and 's' removes
  // what lies inside it. An empty rectangle therefore clears the set under 'i' and changes nothing
  // under the others.
  void Apply(char op, const RECTL &r) {
    for (LONG y = kLo; y < kHi; ++y)
      for (LONG x = kLo; x < kHi; ++x) {
        const bool in = RectContains(r, {x, y});
        bool bit = m_bits[Index(x, y)];
        if (op == 'u') bit = bit || in;
        if (op == 'i') bit = bit && in;
        if (op == 's') bit = bit && !in;
        m_bits[Index(x, y)] = bit;
      }
  }
  bool Has(LONG x, LONG y) const { return m_bits[Index(x, y)]; }
  std::int64_t Count() const { return static_cast<std::int64_t>(m_bits.count()); }

 private:
  // Row by row from the lowest row: (-3,-3) is bit 0 and (12,12) is bit 255.
  static std::size_t Index(LONG x, LONG y) { return static_cast<std::size_t>((y - kLo) * kSide + (x - kLo)); }
  std::bitset<kSide * kSide> m_bits;
};

void Apply(Region &region, char op, const RECTL &r) {
  if (op == 'u') region.Union(r);
  if (op == 'i') region.Intersect(r);
  if (op == 's') region.Subtract(r);
}

// A failed ASSERT leaves this function but not its caller, so a caller that loops has to look for
// the fatal failure itself.
void ExpectSameAs(const Region &region, const PixelSet &model, const std::string &context) {
  for (LONG y = kLo; y < kHi; ++y)
    for (LONG x = kLo; x < kHi; ++x)
      ASSERT_EQ(region.Contains({x, y}), model.Has(x, y)) << context << " at " << x << "," << y;
  // The loop above sees just the grid; the area also gives away pixels covered outside it.
  EXPECT_EQ(region.Area(), model.Count()) << context;
  const auto rects = region.Rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_FALSE(RectEmpty(rects[i])) << context;
    // Rectangles may touch but not overlap, so each pixel belongs to one rectangle at most.
    for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(RectIntersects(rects[i], rects[j])) << context;
  }
}

TEST(Region, RandomOperationsAgreeWithAPixelModel) {
  // A fixed seed makes mt19937 repeat the same sequence, so a failure can be reproduced.
  std::mt19937 random(20240917);
  // Gives -2 to 11, which keeps a free pixel around the edge of the grid where stray coverage
  // would show.
  auto coord = [&] { return static_cast<LONG>(random() % (kSide - 2)) + kLo + 1; };
  for (int round = 0; round < 60; ++round) {
    Region region;
    PixelSet model;
    std::string history;
    for (int step = 0; step < 12; ++step) {
      // Union comes up twice as often as the others, so the region has a chance to grow into
      // something worth cutting.
      const char op = "uuis"[random() % 4];
      const LONG x0 = coord(), x1 = coord(), y0 = coord(), y1 = coord();
      // Sorting the corners rules out inverted rectangles; equal coordinates still give empty
      // ones.
      const RECTL r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
      history += std::string(1, op) + "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," +
                 std::to_string(r.xRight) + "," + std::to_string(r.yTop) + ") ";
      Apply(region, op, r);
      model.Apply(op, r);
      ExpectSameAs(region, model, history);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(Region, RegionOperandsAgreeWithTheirRectangles) {
  Region a(RECTL{0, 0, 8, 8});
  // Leaves a 3 by 3 hole. The first rectangle of b covers part of the hole and reaches past a's
  // right and bottom edges, so the operands overlap, miss and enclose gaps.
  a.Subtract(RECTL{2, 2, 5, 5});
  Region b(RECTL{4, -2, 12, 3});
  b.Union(RECTL{-1, 6, 3, 10});

  for (char op : {'u', 'i', 's'}) {
    Region viaRegion = a;
    if (op == 'u') viaRegion.Union(b);
    if (op == 'i') viaRegion.Intersect(b);
    if (op == 's') viaRegion.Subtract(b);
    PixelSet model;
    for (const RECTL &r : a) model.Apply('u', r);
    PixelSet other;
    for (const RECTL &r : b) other.Apply('u', r);
    for (LONG y = kLo; y < kHi; ++y)
      for (LONG x = kLo; x < kHi; ++x) {
        const bool in = model.Has(x, y), inB = other.Has(x, y);
        const bool expected = op == 'u' ? (in || inB) : op == 'i' ? (in && inB) : (in && !inB);
        EXPECT_EQ(viaRegion.Contains({x, y}), expected) << op << " at " << x << "," << y;
      }
  }
}

TEST(Region, OperandsMayBeTheRegionItself) {
  Region a(RECTL{0, 0, 4, 4});
  // Here the operand is the object being changed, so its rectangles must still be readable while
  // the result is built.
  a.Union(a);
  EXPECT_EQ(a.Area(), 16);
  a.Intersect(a);
  EXPECT_EQ(a.Area(), 16);
  a.Subtract(a);
  EXPECT_TRUE(a.Empty());
}

TEST(Region, EmptyAndInvertedRectanglesAddNothing) {
  Region r;
  for (const RECTL &e : {RECTL{0, 0, 0, 5}, RECTL{3, 3, 1, 5}, RECTL{0, 4, 4, 4}}) {
    r.Union(e);
    EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(Region(e).Empty());
  }
  EXPECT_TRUE(RectsEqual(r.Bounds(), RECTL{0, 0, 0, 0}));
}

TEST(Region, NeighboursThatLineUpMergeIntoOneRectangle) {
  Region r;
  r.Union(RECTL{0, 0, 5, 5});
  // Touches the first square at a corner alone, so nothing can merge until the two remaining
  // quarters arrive.
  r.Union(RECTL{5, 5, 10, 10});
  r.Union(RECTL{5, 0, 10, 5});
  r.Union(RECTL{0, 5, 5, 10});
  ASSERT_EQ(r.RectCount(), 1u);
  EXPECT_TRUE(RectsEqual(*r.begin(), RECTL{0, 0, 10, 10}));

  r.Union(RECTL{2, 2, 8, 8});  // already covered
  EXPECT_EQ(r.RectCount(), 1u);
}

TEST(Region, BoundsOffsetAndContains) {
  Region r(RECTL{1, 2, 3, 4});
  r.Union(RECTL{10, -5, 12, 0});
  EXPECT_TRUE(RectsEqual(r.Bounds(), RECTL{1, -5, 12, 4}));
  // The parts move to {0, 7, 2, 9} and {9, 0, 11, 5}. Point (5,5) lies inside the bounds but in
  // neither part, so Contains cannot rely on the bounds.
  r.Offset(-1, 5);
  EXPECT_TRUE(RectsEqual(r.Bounds(), RECTL{0, 0, 11, 9}));
  EXPECT_TRUE(r.Contains({0, 7}));
  EXPECT_TRUE(r.Contains({10, 4}));
  EXPECT_FALSE(r.Contains({2, 7}));  // the upper-right edge is outside
  EXPECT_FALSE(r.Contains({5, 5}));
}

TEST(Region, EqualityComparesPixelsNotCuts) {
  Region cutOneWay(RECTL{0, 0, 4, 2});
  cutOneWay.Union(RECTL{0, 2, 2, 4});
  Region cutOtherWay(RECTL{0, 0, 2, 4});
  cutOtherWay.Union(RECTL{2, 0, 4, 2});
  EXPECT_TRUE(cutOneWay == cutOtherWay);

  // Area 12 and bounds {0, 0, 4, 4} match the other shape, so comparing those two values would not
  // tell them apart.
  Region sameAreaElsewhere(RECTL{0, 0, 4, 2});
  sameAreaElsewhere.Union(RECTL{2, 2, 4, 4});
  EXPECT_FALSE(cutOneWay == sameAreaElsewhere);
}

}  // namespace
}  // namespace pm
