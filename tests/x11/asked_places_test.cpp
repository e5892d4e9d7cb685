// SPDX-License-Identifier: MIT
#include "drivers/x11/AskedPlaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace pm::x11 {
namespace {

// Places on one line: x alone tells them apart.
struct Step {
  // Ask records a place, Answer checks what Answers returns for it, and Waits checks whether it is
  // still outstanding. A step that leaves out the third value expects false; for Ask that value is
  // never read.
  enum Kind { Ask, Answer, Waits } kind;
  int x;
  bool expected = false;  // what Answers or Waits returns
};
struct Case {
  const char *what;
  std::vector<Step> steps;
  std::size_t waiting;  // after the steps
};

TEST(X11AskedPlaces, AnAnswerAnswersItsRequestAndEveryEarlierOne) {
  using S = Step;
  // Requests are matched oldest first. After asking 1, 2, 1, the first answer at 1 removes just
  // the first request, so 2 still waits; the second answer at 1 then takes 2 and the later 1 with
  // it, leaving 0.
  const std::vector<Case> cases = {
      {"the latest answered: all are", {{S::Ask, 1}, {S::Ask, 2}, {S::Ask, 3}, {S::Answer, 3, true}}, 0},
      {"a middle one answered: the later wait",
       {{S::Ask, 1}, {S::Ask, 2}, {S::Ask, 3}, {S::Answer, 2, true}, {S::Waits, 1}, {S::Waits, 3, true}},
       1},
      {"a place answered before is no echo of a later request",
       {{S::Ask, 1}, {S::Answer, 1, true}, {S::Ask, 2}, {S::Answer, 1}, {S::Waits, 2, true}},
       1},
      {"asked twice at once: one request", {{S::Ask, 1}, {S::Ask, 1}, {S::Answer, 1, true}, {S::Answer, 1}}, 0},
      {"asked twice apart: the first answer is the first request's",
       {{S::Ask, 1}, {S::Ask, 2}, {S::Ask, 1}, {S::Answer, 1, true}, {S::Waits, 2, true}, {S::Answer, 1, true}},
       0},
      {"a place never asked answers nothing", {{S::Ask, 1}, {S::Answer, 5}, {S::Waits, 5}, {S::Waits, 1, true}}, 1},
  };
  for (const Case &c : cases) {
    // Each case starts with its own empty object, so requests left waiting by one case can't
    // answer steps of the next.
    AskedPlaces asked;
    for (const Step &s : c.steps) {
      switch (s.kind) {
        case S::Ask:
          asked.Asked(s.x, 0);
          break;
        case S::Answer:
          EXPECT_EQ(asked.Answers(s.x, 0), s.expected) << c.what << ": answer " << s.x;
          break;
        case S::Waits:
          EXPECT_EQ(asked.Waits(s.x, 0), s.expected) << c.what << ": waits " << s.x;
          break;
      }
    }
    EXPECT_EQ(asked.Waiting(), c.waiting) << c.what;
  }
}

TEST(X11AskedPlaces, OnlyTheLatestAreKeptAndAllCanBeForgotten) {
  AskedPlaces asked;
  // The bound is inclusive, so this asks kKept + 1 different places, one more than fits, and place
  // 0 is pushed out while place 1 stays.
  for (int x = 0; x <= static_cast<int>(AskedPlaces::kKept); ++x) asked.Asked(x, 0);
  EXPECT_EQ(asked.Waiting(), AskedPlaces::kKept);
  EXPECT_FALSE(asked.Waits(0, 0)) << "the oldest gave way";
  EXPECT_TRUE(asked.Waits(1, 0));
  EXPECT_FALSE(asked.Waits(1, 1)) << "y counts too";
  asked.Clear();
  EXPECT_EQ(asked.Waiting(), 0u);
  EXPECT_FALSE(asked.Answers(5, 0));
}

}  // namespace
}  // namespace pm::x11
