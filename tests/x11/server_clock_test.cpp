// SPDX-License-Identifier: MIT
// Server timestamps on the driver's clock: differences kept, the 32-bit
// wrap unfolded, small reorderings harmless.
#include "drivers/x11/ServerClock.h"

#include <gtest/gtest.h>

namespace pm::x11 {
namespace {

TEST(X11ServerClock, KeepsTheServersIntervalsAcrossItsWrap) {
  struct Case {
    const char *what;
    std::vector<std::uint32_t> server;
    std::vector<std::uint64_t> driver;  // the first is tied to a driver time of 1000
  };
  const std::vector<Case> cases = {
      {"steady", {5000, 5250, 5600}, {1000, 1250, 1600}},
      {"across the wrap", {0xFFFFFF00u, 0xFFFFFFF0u, 0x10u, 0x200u}, {1000, 1240, 1272, 1768}},
      {"a little out of order", {7000, 7300, 7290, 7400}, {1000, 1300, 1290, 1400}},
      {"older than the tie", {9000, 8000}, {1000, 0}},
  };
  for (const Case &c : cases) {
    ServerClock clock;
    std::vector<std::uint64_t> got;
    for (const std::uint32_t t : c.server) got.push_back(clock.FromServer(t, 1000));
    EXPECT_EQ(got, c.driver) << c.what;
  }
}

TEST(X11ServerClock, RunsForward) {
  ServerClock clock;
  const std::uint64_t a = clock.NowMs();
  const std::uint64_t b = clock.NowMs();
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace pm::x11
