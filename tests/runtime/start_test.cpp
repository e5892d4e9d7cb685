// SPDX-License-Identifier: MIT
// The anchor block and the queue: one window system per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DriverSpy.h"
#include "core/win/WindowSystem.h"
#include "os2.h"

namespace pm::test {
namespace {

// Checks that an anchor block and a message queue can be had only in order and one at a time, and
// that calls out of order are refused with a null handle or FALSE. Most tests start on the spy
// driver of a test desktop; the last two go through WinInitialize, which reads the screen size
// from the environment. Whatever a test starts it must end with WinTerminate, because a window
// system left running makes the next start fail.
HAB StartHeadless() { return WindowSystem::Start(MakeTestDesktop().spy); }

TEST(StartTest, AnchorBlockAndQueueComeAndGoInOrder) {
  const HAB hab = StartHeadless();
  ASSERT_NE(hab, NULLHANDLE);
  EXPECT_EQ(StartHeadless(), NULLHANDLE) << "a second window system in the same process";
  EXPECT_EQ(WinInitialize(0), NULLHANDLE) << "WinInitialize while one runs";

  // A handle one off the real one stands for a wrong handle here and below; the refusal must leave
  // the real one usable.
  EXPECT_EQ(WinCreateMsgQueue(hab + 1, 0), NULLHANDLE);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "one thread, one queue";
  EXPECT_FALSE(WinDestroyMsgQueue(hmq + 1));
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  EXPECT_FALSE(WinDestroyMsgQueue(hmq));

  EXPECT_FALSE(WinTerminate(hab + 1));
  EXPECT_TRUE(WinTerminate(hab));
  EXPECT_FALSE(WinTerminate(hab));
  EXPECT_EQ(WindowSystem::Current(), nullptr);
}

TEST(StartTest, NothingAnswersBeforeStartOrAfterTheEnd) {
  QMSG qmsg{};
  EXPECT_EQ(WinCreateMsgQueue(1, 0), NULLHANDLE);
  EXPECT_FALSE(WinGetMsg(1, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 1), NULLHANDLE);

  const HAB first = StartHeadless();
  ASSERT_NE(first, NULLHANDLE);
  ASSERT_TRUE(WinTerminate(first));
  const HAB second = StartHeadless();
  ASSERT_NE(second, NULLHANDLE);
  // The handle is the same across restarts, so one off it is still wrong in the second run.
  EXPECT_EQ(first, second) << "the anchor block names the one thread";
  EXPECT_EQ(WinCreateMsgQueue(first + 1, 0), NULLHANDLE);
  EXPECT_TRUE(WinTerminate(second));
}

TEST(StartTest, MessagesNeedTheQueue) {
  const HAB hab = StartHeadless();
  ASSERT_NE(hab, NULLHANDLE);
  QMSG qmsg{};
  EXPECT_FALSE(WinPostMsg(NULLHANDLE, WM_USER, 0, 0));
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  // Without a queue WinGetMsg returns FALSE at once and fills in WM_QUIT, so an ordinary message
  // loop ends instead of waiting.
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_TRUE(WinTerminate(hab));
}

// The real start: the display named by the environment (the tests run on
// the headless desktop).
TEST(StartTest, WinInitializeOpensTheNamedDisplay) {
  ASSERT_EQ(setenv("PM_HEADLESS_SCREEN", "640x480", 1), 0);
  const HAB hab = WinInitialize(0);
  ASSERT_NE(hab, NULLHANDLE);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  // No script: once idle, the desktop closes its frames and the input ends.
  QMSG qmsg{};
  // FALSE is the answer for WM_QUIT, so this returns only once the input has ended.
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  EXPECT_TRUE(WinTerminate(hab));
}

TEST(StartTest, ADisplayThatCannotBeOpenedGivesNoAnchorBlock) {
  ASSERT_EQ(setenv("PM_HEADLESS_SCREEN", "wide", 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WinInitialize(0), NULLHANDLE);
  const std::string said = testing::internal::GetCapturedStderr();
  // A search backwards from position 0 can match only there, so this asks that the text begin with
  // the prefix.
  EXPECT_EQ(said.rfind("zoomlet: PM_HEADLESS_SCREEN: ", 0), 0u) << said;
  // The first line break must be the last character.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
  EXPECT_EQ(WindowSystem::Current(), nullptr);
}

}  // namespace
}  // namespace pm::test
