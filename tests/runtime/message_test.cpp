// SPDX-License-Identifier: MIT
// The queue: sending and posting, the order the loop hands messages out
// (posted, then input, then paint), quitting.
#include "Runtime.h"

namespace pm::test {
namespace {

// Drives the queue through the Win calls with a frame and its client, and compares what the log
// saw with tables of expected rows. SetUp drains the messages of creation and first painting
// before it starts to watch, so a table begins with what the test itself caused. Tests queue
// posts, input or invalid areas and then run the loop. Some put their own procedure in
// g_clientOverride to act from inside a send, which reaches the procedure without waiting for the
// loop.
class MessageTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    frame = MakeFrame(FCF_SIZEBORDER, {10, 10, 110, 110}, &client);
    Drain();
    log->Watch(frame, "frame");
    log->Watch(client, "client");
  }
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

// The three kinds are queued in the reverse of the order expected, so arrival order alone cannot
// pass.
TEST_F(MessageTest, LoopOrderIsPostedThenInputThenPaint) {
  WinInvalidateRect(client, nullptr, FALSE);
  // The client's origin is at screen (14, 14), so this is client (36, 36), which the expected row
  // packs as 36 | 36 << 16.
  input->Move(50, 50);  // over the client
  WinPostMsg(client, WM_USER, MPFROMSHORT(1), 0);
  WinPostMsg(frame, WM_USER, MPFROMSHORT(2), 0);
  Drain();
  // clang-format off
  static const MessageRow expected[] = {
      {WM_USER, kPosted | kMp1, 1, 0, "client"},
      {WM_USER, kDefProc, 0, 0, "client"},
      {WM_USER, kPosted | kMp1, 2, 0, "frame"},
      {WM_MOUSEMOVE, kPosted | kMp1, 36 | (36u << 16), 0, "client"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "client"},
      {WM_PAINT, kPosted, 0, 0, "client"},
      {WM_PAINT, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  // clang-format on
  OK_SEQUENCE(*log, expected, "posted, input, paint");
}

TEST_F(MessageTest, GetMsgFillsTheRecordAndEndsOnQuit) {
  input->Wait(250);
  ASSERT_TRUE(WinPostMsg(client, WM_USER, MPFROMLONG(7), MPFROMLONG(8)));
  QMSG q{};
  ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.hwnd, client);
  EXPECT_EQ(q.msg, WM_USER);
  EXPECT_EQ(LONGFROMMP(q.mp1), 7u);
  EXPECT_EQ(LONGFROMMP(q.mp2), 8u);
  ASSERT_TRUE(WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0));
  // FALSE stands for WM_QUIT, not for an empty queue, and the record is filled in all the same.
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(MessageTest, PeekCanLeaveTheMessageAndFilters) {
  ASSERT_TRUE(WinPostMsg(client, WM_USER + 1, 0, 0));
  ASSERT_TRUE(WinPostMsg(frame, WM_USER + 2, 0, 0));
  QMSG q{};
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(q.msg, WM_USER + 1);
  ASSERT_TRUE(WinPeekMsg(hab, &q, frame, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER + 2) << "the window filter skips the client's message";
  // The range includes both bounds, so equal ones pick out a single message: the one that was
  // peeked at and left.
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER + 1);
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, 7)) << "no such option";
}

// A send from inside a send returns before the outer one goes on.
MRESULT NestingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // Values 0 to 2 send the next one; 3 ends the recursion and returns itself. On the way back each
  // level appends its digit: 3, then 3 * 10 + 2 = 32, 321 and 3210.
  if (msg == WM_USER && LONGFROMMP(mp1) < 3) {
    const ULONG inner = LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(LONGFROMMP(mp1) + 1), 0));
    return MRFROMLONG(inner * 10 + LONGFROMMP(mp1));
  }
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageTest, SendsNestAndGiveTheReceiversResult) {
  g_clientOverride = NestingProc;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, WM_USER, MPFROMLONG(0), 0)), 3210u);
  // The outermost send is logged first. No kDefProc rows follow, since NestingProc answers WM_USER
  // itself.
  static const MessageRow expected[] = {
      {WM_USER, kSent | kMp1, 0, 0, "client"},
      {WM_USER, kSent | kMp1, 1, 0, "client"},
      {WM_USER, kSent | kMp1, 2, 0, "client"},
      {WM_USER, kSent | kMp1, 3, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "nested sends");
}

MRESULT SelfDestroyingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    // Destroying the parent frame takes this client with it. The call after it uses a dead handle
    // on purpose, and the result must still reach the sender.
    WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT, FALSE));
    // Still inside the procedure of a window that is gone.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMSHORT(42);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageTest, AProcedureThatDestroysItsOwnWindowIsSurvived) {
  g_clientOverride = SelfDestroyingProc;
  // Left pending so that the destruction has a posted message to discard; the peek below must not
  // find it.
  WinPostMsg(client, WM_USER + 5, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(client, WM_USER, 0, 0)), 42);
  g_clientOverride = nullptr;
  EXPECT_FALSE(WinIsWindow(hab, client));
  EXPECT_FALSE(WinIsWindow(hab, frame));
  QMSG q{};
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) << "its posted messages went with it";
  EXPECT_FALSE(WinPostMsg(client, WM_USER, 0, 0));
}

MRESULT TerminatingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // Passes WinTerminate's answer back as the message result, so the test can see the refusal from
  // outside the procedure.
  if (msg == WM_USER) return MRFROMSHORT(WinTerminate(WinQueryAnchorBlock(hwnd)));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageTest, NoEndFromInsideAWindowProcedure) {
  g_clientOverride = TerminatingProc;
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(client, WM_USER, 0, 0)), FALSE);
  EXPECT_TRUE(WinIsWindow(hab, client)) << "the system is still there";
}

// A hook gets no pointer to the test, so the queue's handle reaches it through this global.
HMQ g_queueToDestroy = NULLHANDLE;
BOOL QueueDestroyingHook(HAB, PQMSG, USHORT) {
  WinDestroyMsgQueue(g_queueToDestroy);
  return TRUE;
}

TEST_F(MessageTest, AHookThatDestroysTheQueueEndsTheLoop) {
  g_queueToDestroy = hmq;
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(QueueDestroyingHook), NULLHANDLE));
  input->Move(5, 5);
  QMSG q{};
  // The hook runs while WinGetMsg is handling the move, so the queue disappears underneath the
  // call; it has to return FALSE and not go on waiting.
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_FALSE(WinPostMsg(client, WM_USER, 0, 0)) << "no queue any more";
  hmq = NULLHANDLE;  // gone already
}

TEST_F(MessageTest, CloseReachesTheClientWhoseDefaultPostsQuit) {
  static const MessageRow expected[] = {
      {WM_CLOSE, kSent, 0, 0, "frame"},
      {WM_CLOSE, kSent, 0, 0, "client"},
      {WM_CLOSE, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  // A send, so all three rows are logged when it returns. The WM_QUIT posted by the client's
  // default is still in the queue and is taken below.
  WinSendMsg(frame, WM_CLOSE, 0, 0);
  OK_SEQUENCE(*log, expected, "close");
  QMSG q{};
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(MessageTest, TheDesktopsCloseRequestClosesEveryFrame) {
  HWND client2 = NULLHANDLE;
  const HWND frame2 = MakeFrame(FCF_SIZEBORDER, {150, 10, 200, 60}, &client2);
  // Watched only now, which keeps the messages sent during creation out of the table.
  log->Watch(frame2, "frame2");
  log->Watch(client2, "client2");
  input->Close();
  EXPECT_EQ(RunUntilQuit(), 0) << "nothing is dispatched: WM_QUIT comes next";
  // The newer frame is asked first. Each close runs through frame, client and default before the
  // next frame's begins.
  static const MessageRow expected[] = {
      {WM_CLOSE, kSent, 0, 0, "frame2"},
      {WM_CLOSE, kSent, 0, 0, "client2"},
      {WM_CLOSE, kDefProc, 0, 0, "client2"},
      {WM_CLOSE, kSent, 0, 0, "frame"},
      {WM_CLOSE, kSent, 0, 0, "client"},
      {WM_CLOSE, kDefProc, 0, 0, "client"},
      // The new frame was never painted: its paint is owed, and comes before the loop ends.
      {WM_PAINT, kPosted, 0, 0, "frame2"},
      {WM_PAINT, kPosted, 0, 0, "client2"},
      {WM_PAINT, kDefProc, 0, 0, "client2"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "close request");
}

TEST_F(MessageTest, TheEndOfInputEndsTheLoop) {
  input->Move(20, 20);
  input->End();
  EXPECT_EQ(RunUntilQuit(), 1) << "the move, then WM_QUIT";
  QMSG q{};
  // Unlike a posted WM_QUIT, which is used up when taken, the end of input keeps answering FALSE.
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) << "and every later loop ends too";
}

}  // namespace
}  // namespace pm::test
