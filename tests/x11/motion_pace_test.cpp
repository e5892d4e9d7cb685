// SPDX-License-Identifier: MIT
#include "drivers/x11/MotionPace.h"

#include <gtest/gtest.h>

#include "drivers/x11/WaitTimers.h"

namespace pm::x11 {
namespace {

// As the driver's wait does: the query asked once its deadline has come.
bool Ask(MotionPace &p, std::uint64_t nowMs) {
  // Without a deadline nothing is due, so Asked is told only of a query that really goes out.
  if (!Due(At(p.Deadline()), nowMs)) return false;
  p.Asked(nowMs);
  return true;
}

TEST(X11MotionPace, TheFirstMoveAfterARestAtOnceThenOneARefresh) {
  constexpr std::uint64_t r = MotionPace::kRefreshMs;
  MotionPace p;
  EXPECT_FALSE(Ask(p, 1000)) << "no move, no query";
  EXPECT_FALSE(p.Deadline());
  p.Moved();
  // Already past at whatever time the wait looks.
  EXPECT_EQ(p.Deadline(), 0u);
  EXPECT_TRUE(Ask(p, 1000)) << "the first move";
  // Further moves leave the deadline at 1000 + r rather than pushing it to t + r, so steady motion
  // cannot put the next query off for ever.
  for (std::uint64_t t = 1001; t < 1000 + r; ++t) {
    p.Moved();
    EXPECT_FALSE(Ask(p, t)) << t;
  }
  EXPECT_EQ(p.Deadline(), 1000 + r);
  EXPECT_TRUE(Ask(p, 1000 + r)) << "the moves of the refresh share one query";
  EXPECT_FALSE(Ask(p, 1000 + 2 * r)) << "nothing moved since";
  p.Moved();
  EXPECT_TRUE(Ask(p, 5000)) << "after a rest, at once again";
}

}  // namespace
}  // namespace pm::x11
