// SPDX-License-Identifier: MIT
#include "drivers/x11/WaitTimers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace pm::x11 {
namespace {

// Timers whose work is to write their name in a log and set the deadline
// their `then` gives (nullopt: dropped).
struct Fakes {
  // A null `at` is a timer that is not armed. An empty `then` drops the timer once it has worked.
  struct Fake {
    std::string name;
    std::optional<Deadline> at;
    std::function<std::optional<Deadline>(std::uint64_t nowMs)> then;
  };
  std::vector<Fake> fakes;
  std::string log;

  // The closures hold this object's address and an index, and look the fake up at each call. So a
  // test may change `fakes[i]` between turns, but must neither move the Fakes nor shorten `fakes`
  // while the timers are in use.
  std::vector<WaitTimer> Timers() {
    std::vector<WaitTimer> timers;
    for (std::size_t i = 0; i < fakes.size(); ++i) {
      timers.push_back({[this, i] { return fakes[i].at; },
                        [this, i](std::uint64_t now) {
                          // Each name is followed by a space, so the expected logs end in one.
                          log += fakes[i].name + " ";
                          // Calling an empty std::function throws, hence the check.
                          fakes[i].at = fakes[i].then ? fakes[i].then(now) : std::nullopt;
                        }});
    }
    return timers;
  }
};

TEST(X11WaitTimers, TheWaitEndsAtTheNearestDeadlineOrTheCallersEnd) {
  constexpr std::uint64_t now = 1000;
  const std::optional<Deadline> none;
  const auto at = [](std::uint64_t ms) { return std::optional(Deadline{.atMs = ms}); };
  const auto server = [](std::uint64_t ms) { return std::optional(Deadline{.atMs = ms, .serverWakes = true}); };
  struct Case {
    const char *what;
    std::vector<std::optional<Deadline>> deadlines;
    // Milliseconds still left to the caller, not a time on the clock; nullopt is no end.
    std::optional<std::uint64_t> leftMs;
    int timeout;
  };
  // Deadlines are on the clock: with 1020 the nearest at 1000, the timeout is 20. A past one must
  // give 0, since poll takes a negative timeout as no limit. 1 << 40 cut down to 32 bits would be
  // 0, a wait that spins, so it has to stop at INT_MAX.
  const std::vector<Case> cases{
      {"no timer, no end: for ever", {}, {}, -1},
      {"none armed", {none, none}, {}, -1},
      {"the nearest of several", {at(1300), at(1020), none, at(1250)}, {}, 20},
      {"one due at once", {at(1300), at(0)}, {}, 0},
      {"one past", {at(990), at(1500)}, {}, 0},
      {"one due now", {at(1000)}, {}, 0},
      {"the caller's end first", {at(1300)}, 5, 5},
      {"the caller's end alone", {none}, 7, 7},
      {"the deadline before the caller's end", {at(1004)}, 50, 4},
      {"the caller's end now", {at(1004)}, 0, 0},
      {"one the server wakes the wait for is not waited for", {server(1005), at(1400)}, {}, 400},
      {"the server's alone", {server(1005)}, {}, -1},
      {"the server's past", {server(900)}, 30, 30},
      {"an end beyond poll's reach", {}, std::uint64_t{1} << 40, INT_MAX},
      {"a deadline beyond poll's reach", {at(now + (std::uint64_t{1} << 40))}, {}, INT_MAX},
  };
  for (const Case &c : cases) {
    Fakes f;
    for (const auto &d : c.deadlines) f.fakes.push_back({"t", d, {}});
    const auto timers = f.Timers();
    EXPECT_EQ(PollTimeout(Nearest(timers), now, c.leftMs), c.timeout) << c.what;
  }
}

TEST(X11WaitTimers, EachDueTimerWorksOnceInTurnAndIsArmedAgainOrDropped) {
  Fakes f;
  // Counts from the turn's time, not from the old deadline: the pace, due at 0 and worked at 1000,
  // is next due at 1016, not 16.
  const auto after = [](std::uint64_t ms) {
    return [ms](std::uint64_t now) { return std::optional(Deadline{.atMs = now + ms}); };
  };
  f.fakes = {
      {"pace", Deadline{.atMs = 0}, after(16)},                    // again a refresh later
      {"places", Deadline{.atMs = 1000}, {}},                      // dropped once done
      {"retry", Deadline{.atMs = 1010}, after(16)},                // not due yet
      {"arm", Deadline{.atMs = 900}, after(0)},                    // due again at once
      {"server", Deadline{.atMs = 950, .serverWakes = true}, {}},  // never waited for, done when due
      {"idle", std::nullopt, after(1)},
  };
  const auto timers = f.Timers();
  FireDue(timers, 1000);
  EXPECT_EQ(f.log, "pace places arm server ");
  EXPECT_EQ(f.fakes[0].at->atMs, 1016u);
  EXPECT_FALSE(f.fakes[1].at);
  EXPECT_EQ(f.fakes[3].at->atMs, 1000u) << "armed again at once, done once a turn";
  EXPECT_EQ(PollTimeout(Nearest(timers), 1000, {}), 0) << "so the next turn comes at once";

  f.log.clear();
  // Its deadline of 1000 still stands, so it works once more and is then dropped. That leaves the
  // retry at 1010 as the nearest.
  f.fakes[3].then = {};
  FireDue(timers, 1000);
  EXPECT_EQ(f.log, "arm ");
  EXPECT_EQ(Nearest(timers), 1010u);
  f.log.clear();
  // A deadline equal to now is due. The order is the list's, not the deadlines': the pace (1016)
  // works before the retry (1010), and both are set to 1032.
  FireDue(timers, 1016);
  EXPECT_EQ(f.log, "pace retry ");
  EXPECT_EQ(Nearest(timers), 1032u);
}

TEST(X11WaitTimers, WorkDoneMovesTheDeadlinesOfTimersAfterIt) {
  // A pointer query (the pace's) puts off the check for warps due with it.
  Fakes f;
  // Both are due as the turn begins, so a list of due timers made beforehand would run the check
  // too. Its deadline has to be read when its own place comes.
  f.fakes = {{"pace", Deadline{.atMs = 0}, {}}, {"check", Deadline{.atMs = 1000}, {}}};
  f.fakes[0].then = [&f](std::uint64_t now) -> std::optional<Deadline> {
    f.fakes[1].at = Deadline{.atMs = now + 250};
    return std::nullopt;
  };
  const auto timers = f.Timers();
  FireDue(timers, 1000);
  EXPECT_EQ(f.log, "pace ");
  EXPECT_EQ(Nearest(timers), 1250u);
}

}  // namespace
}  // namespace pm::x11
