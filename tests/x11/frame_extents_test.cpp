// SPDX-License-Identifier: MIT
#include "drivers/x11/FrameExtents.h"

#include <gtest/gtest.h>

#include <vector>

namespace pm::x11 {
namespace {

TEST(X11FrameExtents, AsTheManagerTellsThemOrAsItsFrameShowsThem) {
  using E = std::optional<FrameExtents>;
  const std::vector<std::pair<std::vector<std::uint32_t>, E>> told = {
      {{2, 2, 29, 2}, FrameExtents{2, 2, 29, 2}},
      {{0, 0, 0, 0}, FrameExtents{}},
      {{2, 2, 29}, std::nullopt},                     // short
      {{2, 2, 29, 2, 7}, std::nullopt},               // long
      {{2, 2, kLargestExtent + 1, 2}, std::nullopt},  // a frame no manager draws
      {{0xFFFFFFFFu, 0, 0, 0}, std::nullopt},         // a negative number, as told
  };
  for (const auto &[words, expected] : told) EXPECT_EQ(ExtentsFromWords(words), expected) << words.size();
  // twm's frame: a 2-px border and a 27-px title above the window.
  EXPECT_EQ(ExtentsOfFrame({98, 71, 204, 181}, {100, 100, 200, 150}), (FrameExtents{2, 2, 29, 2}));
  EXPECT_EQ(ExtentsOfFrame({100, 100, 200, 150}, {100, 100, 200, 150}), FrameExtents{});
  EXPECT_EQ(ExtentsOfFrame({120, 100, 200, 150}, {100, 100, 200, 150}), std::nullopt) << "a frame beside it";
  EXPECT_EQ(ExtentsOfFrame({0, 0, 1024, 768}, {100, 100, 200, 150}), std::nullopt) << "a whole screen";
}

TEST(X11FrameExtents, TheAreaLeftToTheInsideKeepsTheWholeFrameInTheWorkArea) {
  EXPECT_EQ(Inside({0, 0, 1024, 768}, {2, 2, 29, 2}), (XRect{2, 29, 1020, 737}));
  EXPECT_EQ(Inside({0, 30, 1024, 738}, {}), (XRect{0, 30, 1024, 738}));
  EXPECT_EQ(Inside({0, 0, 40, 20}, {2, 2, 29, 2}), (XRect{0, 0, 40, 20})) << "too small for the frame: kept";
}

TEST(X11FrameExtents, AWindowPastItsAreaMovesInNoFurtherThanItMust) {
  const std::vector<XRect> areas = {{0, 29, 1024, 737}, {1024, 0, 800, 600}};
  using P = std::optional<XPos>;
  const std::vector<std::pair<XRect, P>> cases = {
      {{7, 0, 119, 119}, XPos{7, 29}},           // under the top strip
      {{7, 300, 119, 119}, std::nullopt},        // inside
      {{-5, 700, 119, 119}, XPos{0, 647}},       // past the lower-left corner
      {{1500, 550, 119, 119}, XPos{1500, 481}},  // on the second monitor, past its bottom
      {{7, 0, 119, 800}, std::nullopt},          // taller than the area
      {{3000, 3000, 119, 119}, std::nullopt},    // on no monitor: not this rule's
  };
  for (const auto &[window, expected] : cases) {
    const auto at = KeptIn(window, areas);
    ASSERT_EQ(at.has_value(), expected.has_value()) << window.x << "," << window.y;
    if (at) {
      EXPECT_EQ(at->x, expected->x) << window.x << "," << window.y;
      EXPECT_EQ(at->y, expected->y) << window.x << "," << window.y;
    }
  }
}

}  // namespace
}  // namespace pm::x11
