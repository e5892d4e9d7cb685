// SPDX-License-Identifier: MIT
// Which damage counts as a screen change, and how often it is told.
#include "drivers/x11/ChangeNotice.h"

#include <gtest/gtest.h>

#include <vector>

namespace pm::x11 {
namespace {

// Writes "x,y WIDTHxHEIGHT", or "none" without a rectangle, so that a failed comparison prints
// readable text.
std::string Show(const std::optional<XRect> &r) {
  if (!r) return "none";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
         std::to_string(r->height);
}

TEST(X11ChangeNotice, CountsDamageInTheAreaAndOutsideOurWindows) {
  const XRect watched{100, 100, 50, 50};
  struct Case {
    const char *what;
    std::vector<XRect> damage;
    std::vector<XRect> ours;
    const char *counted;
  };
  // Right and top limits are exclusive: the area spans 100 to 149, so damage at x 150 misses it.
  // Damage from 110 to 119 under our window, which ends before 115, leaves 115 to 119, hence
  // "115,110 5x10". Separate pieces are joined into their bounding box: 100 to 144 gives 45x45.
  const std::vector<Case> cases = {
      {"inside", {{110, 120, 5, 5}}, {}, "110,120 5x5"},
      {"outside", {{0, 0, 50, 50}}, {}, "none"},
      {"touching the edge only", {{150, 100, 10, 10}}, {}, "none"},
      {"across the edge, clipped", {{90, 140, 20, 20}}, {}, "100,140 10x10"},
      {"only our window", {{110, 110, 10, 10}}, {{105, 105, 30, 30}}, "none"},
      {"our window and beyond it", {{110, 110, 10, 10}}, {{105, 105, 10, 30}}, "115,110 5x10"},
      {"two pieces, one ours", {{100, 100, 5, 5}, {140, 140, 5, 5}}, {{138, 138, 20, 20}}, "100,100 5x5"},
      {"two pieces", {{100, 100, 5, 5}, {140, 140, 5, 5}}, {}, "100,100 45x45"},
      {"nothing", {}, {}, "none"},
      {"empty rectangles", {{120, 120, 0, 5}}, {{0, 0, 0, 0}}, "none"},
  };
  for (const Case &c : cases) EXPECT_EQ(Show(CountedChange(c.damage, watched, c.ours)), c.counted) << c.what;
}

TEST(X11ChangeNotice, TellsAtMostOnceARefreshWithEverythingSince) {
  ChangeThrottle t;
  t.SetArea({0, 0, 100, 100});
  EXPECT_FALSE(t.Take(0));
  EXPECT_FALSE(t.Deadline());
  t.Changed({10, 10, 5, 5});
  EXPECT_EQ(Show(t.Take(1000)), "10,10 5x5");  // the first comes at once
  t.Changed({20, 20, 5, 5});
  t.Changed({40, 30, 5, 5});
  // Counted from the last delivery at 1000, not from the changes.
  EXPECT_EQ(t.Deadline(), 1000 + ChangeThrottle::kRefreshMs);
  EXPECT_FALSE(t.Take(1005));
  // The box around both changes: x 20 to 45 and y 20 to 35. Taking it clears what was pending, so
  // the later Take has nothing and no deadline remains.
  EXPECT_EQ(Show(t.Take(1016)), "20,20 25x15");
  EXPECT_FALSE(t.Take(1100));
  EXPECT_FALSE(t.Deadline());
}

TEST(X11ChangeNotice, AnUnwatchedScreenTellsNothing) {
  ChangeThrottle t;
  t.Changed({10, 10, 5, 5});
  EXPECT_FALSE(t.Take(100));
  EXPECT_FALSE(t.Deadline());
  // Setting the area does not bring back damage reported earlier.
  t.SetArea({0, 0, 100, 100});
  EXPECT_FALSE(t.Take(200)) << "a change from before the watch";
}

TEST(X11ChangeNotice, UnderACompositorTheWholeAreaComesAtALowRate) {
  ChangeThrottle t;
  t.SetArea({0, 0, 100, 100});
  t.SetComposited(true, 1000);
  EXPECT_EQ(t.Deadline(), 1000 + ChangeThrottle::kCompositedMs);
  EXPECT_FALSE(t.Take(1100));
  // No Changed call is needed here; time alone makes the area due. 1100 and 1300 come too early,
  // 1200 and 1400 do not, as the wait restarts at each delivery.
  EXPECT_EQ(Show(t.Take(1200)), "0,0 100x100");
  EXPECT_FALSE(t.Take(1300));
  EXPECT_EQ(Show(t.Take(1400)), "0,0 100x100");
  // Ends the timed deliveries and drops their deadline.
  t.SetComposited(false, 1500);
  EXPECT_FALSE(t.Take(2000));
  EXPECT_FALSE(t.Deadline());
}

}  // namespace
}  // namespace pm::x11
