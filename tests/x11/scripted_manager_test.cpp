// SPDX-License-Identifier: MIT
// The real zoomlet under a window manager the test scripts, dragged as a
// hand drags it: whatever the manager does with the requests for a place,
// the place stored at Alt+F4 is where the window is on the root.
#include "scripted_manager.h"
#include "zoomlet_x11.h"

namespace x11_test {
namespace {

// The default frame, 119 x 119 at the platform's (7, 7); the drag takes it
// 193 right and 143 up, to the platform's (200, 150).
constexpr int kSide = 119;
constexpr int kFrameTop = kScreenH - 7 - kSide;
constexpr int kWall = 100;

struct Case {
  const char *what;
  ManagerScript script;
  std::optional<std::pair<int, int>> exact;  // where a granted drag ends, the platform's terms
};
// Named by what the manager does, in the tests' names too.
void PrintTo(const Case &c, std::ostream *out) { *out << c.what; }

class ScriptedManagerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  void Drag(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    probe.MoveTo(fromX, fromY);
    probe.Button(1, true);
    for (int s = 1; s <= kSteps; ++s) {
      probe.MoveTo(fromX + (toX - fromX) * s / kSteps, fromY + (toY - fromY) * s / kSteps);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    probe.Button(1, false);
  }

  Probe probe;
};

TEST_P(ScriptedManagerTest, TheStoredPlaceIsWhereTheWindowIs) {
  const Case &c = GetParam();
  ScriptedManager manager(c.script);
  ZoomletSession session;
  session.Start("zoomlet");
  const auto start = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(start) << session.Errors("zoomlet");
  ASSERT_EQ(start->x, 7);
  const int y0 = start->y;
  EXPECT_TRUE(y0 == kFrameTop || (c.script.answer == ManagerScript::Answer::Shift && y0 == kFrameTop + 10)) << y0;
  SettledPaints(session, "zoomlet");
  Drag(60, y0 + 58, 60 + 193, y0 + 58 - 143);
  // Until the manager has answered the last request and zoomlet drawn what followed.
  int answered = -1;
  while (answered != manager.Answered()) {
    answered = manager.Answered();
    SettledPaints(session, "zoomlet", 300);
  }
  const auto end = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(end);
  EXPECT_NE(end->x, 7) << "the drag did not move the window";
  probe.MoveTo(end->x + 60, end->y + 60);
  probe.Chord(XK_Alt_L, XK_F4);
  ASSERT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  const auto x = static_cast<std::int16_t>(end->x);
  const auto y = static_cast<std::int16_t>(kScreenH - end->y - kSide);
  EXPECT_EQ(session.Stored(), (Record{0, 1, x, y, 7, 16, 16}));
  if (c.exact) {
    EXPECT_EQ(x, c.exact->first);
    EXPECT_EQ(y, c.exact->second);
  }
}

using A = ManagerScript::Answer;
INSTANTIATE_TEST_SUITE_P(
    Managers, ScriptedManagerTest,
    ::testing::Values(Case{"GrantsEachRequest", {A::Grant, 0}, std::pair{200, 150}},
                      Case{"GrantsLateOnlyTheLatest", {A::Coalesce, 0}, std::pair{200, 150}},
                      Case{"RefusesPastAWallSayingWhereItKeepsIt", {A::Refuse, kWall}, std::nullopt},
                      Case{"StopsAtAWallSayingNothing", {A::Clamp, kWall}, std::nullopt},
                      Case{"PutsTheClientLowerInItsFrameSayingNothing", {A::Shift, 0}, std::nullopt}),
    [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.what); });

}  // namespace
}  // namespace x11_test
