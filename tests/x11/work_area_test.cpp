// SPDX-License-Identifier: MIT
// GoogleTest first: X's headers define None and the like as macros.
#include <gtest/gtest.h>

#include "drivers/x11/WorkArea.h"

#include <vector>

namespace pm::x11 {
namespace {

// Two monitors side by side, the right one shorter: a 1024 x 768 and a
// 800 x 600 under one 1824 x 768 root.
constexpr XRect kRoot{0, 0, 1824, 768};
// Columns 0 to 1023, so the right monitor starts at 1024. The root's rows 600 to 767 under the
// right one belong to no monitor.
constexpr XRect kLeft{0, 0, 1024, 768};
constexpr XRect kRight{1024, 0, 800, 600};

// Four widths (left, right, top, bottom), then the first and last place of each one's span in the
// same order. The resize to twelve makes the dereference valid, as that count is accepted.
Strut Partial(std::vector<std::uint32_t> words) {
  words.resize(12);
  return *StrutFromWords(words);
}

TEST(WorkArea, StrutsReserveOnlyTheMonitorsTheyAreOn) {
  // Widths count from the root's edges, not the monitor's. A bottom strut of 198 starts at row 768
  // - 198 = 570, so the right monitor, 600 high, loses only 30 rows. The right dock's 48 starts at
  // column 1776, leaving 1776 - 1024 = 752. Spans include their last place: 1023 stays on the left
  // monitor, 1024 touches the right.
  const struct {
    const char *name;
    std::vector<Strut> struts;
    // Cuts each monitor to the part they share: a height of 740 shortens the left one and leaves
    // the right, which ends at 600. With no part shared, the monitor stays whole.
    std::optional<XRect> managers;
    std::vector<XRect> want;
  } cases[] = {
      {"no panels", {}, std::nullopt, {kLeft, kRight}},
      {"a taskbar along the left one's bottom",
       {Partial({0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1023})},
       std::nullopt,
       {{0, 0, 1024, 738}, kRight}},
      {"a bar along the top of both",
       {Partial({0, 0, 20, 0, 0, 0, 0, 0, 0, 1823, 0, 0})},
       std::nullopt,
       {{0, 20, 1024, 748}, {1024, 20, 800, 580}}},
      {"a dock at the root's right edge, on the right one",
       {Partial({0, 48, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0})},
       std::nullopt,
       {kLeft, {1024, 0, 752, 600}}},
      {"an old strut: along its whole edge",
       {*StrutFromWords(std::vector<std::uint32_t>{16, 0, 0, 0})},
       std::nullopt,
       {{16, 0, 1008, 768}, kRight}},
      {"the manager's work area too", {}, XRect{0, 0, 1824, 740}, {{0, 0, 1024, 740}, kRight}},
      {"a strut taking a whole monitor is not taken",
       {Partial({0, 0, 0, 768, 0, 0, 0, 0, 0, 0, 0, 1023})},
       std::nullopt,
       {kLeft, kRight}},
      {"a manager's area beside the monitors is not taken", {}, XRect{5000, 0, 10, 10}, {kLeft, kRight}},
      {"a lying strut, past the root",
       {Partial({0, 0, 0, 0xFFFFFFF0u, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu})},
       std::nullopt,
       {kLeft, kRight}},
      // A strip's span starts at its monitor's first column: the monitor before it ends one short.
      {"a taskbar along the right one's bottom, from its first column",
       {Partial({0, 0, 0, 198, 0, 0, 0, 0, 0, 0, 1024, 1823})},  // from the root's bottom
       std::nullopt,
       {kLeft, {1024, 0, 800, 570}}},
      {"a taskbar whose span ends on the right one's first column reaches it",
       {Partial({0, 0, 0, 198, 0, 0, 0, 0, 0, 0, 0, 1024})},
       std::nullopt,
       {{0, 0, 1024, 570}, {1024, 0, 800, 570}}},
      {"a bar along the right one's top: its span is across",
       {Partial({0, 0, 20, 0, 0, 0, 0, 0, 1024, 1823, 0, 0})},
       std::nullopt,
       {kLeft, {1024, 20, 800, 580}}},
      {"a bar along the left one's top, to its last column",
       {Partial({0, 0, 20, 0, 0, 0, 0, 0, 0, 1023, 0, 0})},
       std::nullopt,
       {{0, 20, 1024, 748}, kRight}},
  };
  const std::vector<XRect> monitors = {kLeft, kRight};
  for (const auto &c : cases) {
    EXPECT_EQ(WorkAreasOf(monitors, c.struts, c.managers, kRoot), c.want) << c.name;
  }
}

// Two monitors one above the other, the lower one narrower: a 1024 x 768
// over a 800 x 600, under one 1024 x 1368 root.
constexpr XRect kTallRoot{0, 0, 1024, 1368};
// Rows 0 to 767; the lower one has 768 to 1367.
constexpr XRect kUpper{0, 0, 1024, 768};
constexpr XRect kLower{0, 768, 800, 600};

TEST(WorkArea, SideStripsReserveOnlyTheMonitorsTheirSpanDownReaches) {
  // For left and right struts the span is in rows. The right dock's 248 starts at column 1024 -
  // 248 = 776, so the lower monitor loses 24 columns; without its span the upper one would be cut
  // to 776 as well. The taskbar's columns lie under both monitors, but it starts at row 1338, far
  // below the upper one's end.
  const struct {
    const char *name;
    std::vector<Strut> struts;
    std::vector<XRect> want;
  } cases[] = {
      {"a dock at the left of the lower one, from its first row",
       {Partial({40, 0, 0, 0, 768, 1367, 0, 0, 0, 0, 0, 0})},
       {kUpper, {40, 768, 760, 600}}},
      {"a dock at the left of the upper one, to its last row",
       {Partial({40, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0})},
       {{40, 0, 984, 768}, kLower}},
      {"a dock on the lower one, from the root's right edge: its span is down",
       {Partial({0, 248, 0, 0, 0, 0, 768, 1367, 0, 0, 0, 0})},
       {kUpper, {0, 768, 776, 600}}},
      {"a taskbar along the lower one's bottom",
       {Partial({0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 799})},
       {kUpper, {0, 768, 800, 570}}},
  };
  const std::vector<XRect> monitors = {kUpper, kLower};
  for (const auto &c : cases) {
    // The root goes in as well because the strut widths are measured from its edges.
    EXPECT_EQ(WorkAreasOf(monitors, c.struts, std::nullopt, kTallRoot), c.want) << c.name;
  }
}

TEST(WorkArea, OnlyStrutsOfTwelveOrFourNumbers) {
  for (std::size_t count : {0u, 1u, 3u, 5u, 11u, 13u}) {
    EXPECT_FALSE(StrutFromWords(std::vector<std::uint32_t>(count, 1))) << count;
  }
  // The short form has no spans, so they are filled in from 0 to the largest number, which reaches
  // every monitor along that edge.
  const auto old = StrutFromWords(std::vector<std::uint32_t>{1, 2, 3, 4});
  ASSERT_TRUE(old);
  EXPECT_EQ((*old)[3], 4u);
  EXPECT_EQ((*old)[4], 0u);
  EXPECT_EQ((*old)[11], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace pm::x11
