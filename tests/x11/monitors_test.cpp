// SPDX-License-Identifier: MIT
// GoogleTest first: X's headers define None and the like as macros.
#include <gtest/gtest.h>

#include "drivers/x11/Monitors.h"

#include <X11/extensions/randrproto.h>

#include <array>
#include <cstring>
#include <vector>

namespace pm::x11 {
namespace {

// An answer's words: each monitor's record, then its outputs.
struct Answer {
  std::array<std::uint32_t, 32> room{};
  std::size_t size = 0;

  void Add(int x, int y, int width, int height, bool primary = false, int outputs = 0) {
    xRRMonitorInfo info{};
    info.primary = primary;
    info.noutput = static_cast<CARD16>(outputs);
    info.x = static_cast<INT16>(x);
    info.y = static_cast<INT16>(y);
    info.width = static_cast<CARD16>(width);
    info.height = static_cast<CARD16>(height);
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
  const std::vector<XRect> got = MonitorsFromAnswer(a.Words(), 3);
  const std::vector<XRect> want = {{1920, 0, 1024, 768}, {0, 0, 1920, 1080}};
  EXPECT_EQ(got, want);
}

TEST(MonitorsFromAnswer, AnAnswerCutShortEndsTheList) {
  Answer a;
  a.Add(0, 0, 800, 600, false, 1);
  a.Add(800, 0, 800, 600, false, 3);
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
    EXPECT_EQ(MonitorsFromAnswer(a.Words(c.words), c.count).size(), c.monitors) << c.name;
  }
}

}  // namespace
}  // namespace pm::x11
