// SPDX-License-Identifier: MIT
// GoogleTest first: X's headers define None and the like as macros.
#include <gtest/gtest.h>

#include "drivers/x11/Monitors.h"

#include <xcb/randr.h>

#include <array>
#include <cstring>
#include <vector>

namespace pm::x11 {
namespace {

// Feeds MonitorsFromAnswer hand-built RandR answers and compares the rectangles it returns. Answer
// packs monitors into 32-bit words, Add appending one record at a time and Words handing over the
// whole run or just its start, as an answer cut short would be. The cases fix which monitor leads
// the list, where the list ends and how each rectangle is clipped to the root.
constexpr XRect kRoot{0, 0, 4096, 2048};

// An answer's words: each monitor's record, then its outputs.
struct Answer {
  // Callers keep within these 32 words: a record takes 6 and each output one more, so three
  // monitors with three outputs in all use 21.
  std::array<std::uint32_t, 32> room{};
  std::size_t size = 0;

  void Add(int x, int y, int width, int height, bool primary = false, int outputs = 0) {
    xcb_randr_monitor_info_t info{};
    info.primary = primary ? 1 : 0;
    info.nOutput = static_cast<std::uint16_t>(outputs);
    // The origin is signed, so a case can put a monitor left of the root or above it.
    info.x = static_cast<std::int16_t>(x);
    info.y = static_cast<std::int16_t>(y);
    info.width = static_cast<std::uint16_t>(width);
    info.height = static_cast<std::uint16_t>(height);
    std::memcpy(&room[size], &info, sizeof info);
    size += sizeof info / 4;
    for (int i = 0; i < outputs; ++i) room[size++] = 0x40u + static_cast<std::uint32_t>(i);
  }
  std::span<const std::uint32_t> Words(std::size_t count) const { return std::span(room).first(count); }
  std::span<const std::uint32_t> Words() const { return Words(size); }
};

TEST(MonitorsFromAnswer, ThePrimaryComesFirstAndEmptyOnesAreLeftOut) {
  Answer a;
  a.Add(0, 0, 1920, 1080, false, 2);
  a.Add(1920, 0, 0, 768);  // a monitor with no size
  a.Add(1920, 0, 1024, 768, true, 1);
  const std::vector<XRect> got = MonitorsFromAnswer(a.Words(), 3, kRoot);
  const std::vector<XRect> want = {{1920, 0, 1024, 768}, {0, 0, 1920, 1080}};
  EXPECT_EQ(got, want);
}

TEST(MonitorsFromAnswer, AnAnswerCutShortEndsTheList) {
  Answer a;
  a.Add(0, 0, 800, 600, false, 1);
  a.Add(800, 0, 800, 600, false, 3);
  // The first monitor takes 6 + 1 = 7 words and the second 6 + 3 = 9, 16 in all. At 13 words the
  // second still counts; at 7 + 3 half its record is gone and it does not. Both the words and the
  // count can end the list, whichever runs out first.
  const struct {
    const char *name;
    std::size_t words;
    std::uint32_t count;
    std::size_t monitors;
  } cases[] = {
      {"whole", a.size, 2, 2},
      {"the second's outputs missing", a.size - 3, 2, 2},  // its record is whole
      {"the second record cut", 7 + 3, 2, 1},
      {"more monitors told than sent", a.size, 40000, 2},
      {"fewer told than sent", a.size, 1, 1},
      {"nothing", 0, 2, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MonitorsFromAnswer(a.Words(c.words), c.count, kRoot).size(), c.monitors) << c.name;
  }
}

// A server may tell of a monitor where the screen is not (a stale
// `xrandr --setmonitor`, a proxy's lie): a window placed there never shows.
TEST(MonitorsFromAnswer, EachMonitorLiesWithinTheRoot) {
  const XRect root{0, 0, 1024, 768};
  // What is kept is the overlap with the root: 300 by 200 at -100, -50 leaves 200 by 150 at 0, 0.
  const struct {
    const char *name;
    XRect told;
    std::vector<XRect> kept;
  } cases[] = {
      {"inside", {0, 0, 1024, 768}, {{0, 0, 1024, 768}}},
      {"past the right edge", {1024, 0, 800, 600}, {}},
      {"below the bottom", {0, 768, 1024, 768}, {}},
      {"before the left edge", {-900, 0, 800, 600}, {}},
      {"across the right edge", {512, 0, 1024, 768}, {{512, 0, 512, 768}}},
      {"across the top-left corner", {-100, -50, 300, 200}, {{0, 0, 200, 150}}},
      {"larger than the root", {-10, -10, 5000, 5000}, {{0, 0, 1024, 768}}},
  };
  for (const auto &c : cases) {
    Answer a;
    a.Add(c.told.x, c.told.y, c.told.width, c.told.height, false, 1);
    EXPECT_EQ(MonitorsFromAnswer(a.Words(), 1, root), c.kept) << c.name;
  }
}

TEST(MonitorsFromAnswer, APrimaryOutsideTheRootGivesWayToTheRest) {
  Answer a;
  a.Add(0, 0, 1024, 768);
  a.Add(5000, 0, 1024, 768, true);
  const std::vector<XRect> want = {{0, 0, 1024, 768}};
  EXPECT_EQ(MonitorsFromAnswer(a.Words(), 2, {0, 0, 1024, 768}), want);
}

}  // namespace
}  // namespace pm::x11
