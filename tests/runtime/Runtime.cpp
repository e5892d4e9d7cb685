// SPDX-License-Identifier: MIT
#include "Runtime.h"

#include <cstdlib>
#include <string_view>

#include "display/DriverFactory.h"

namespace pm::test {

// Starts a window system on the headless desktop or an X server, gives each test a message queue
// and a logging window class, and runs its message loop. A window procedure has no object to
// carry, so LoggingProc reaches the running test's log and override through two globals, which
// SetUp prepares and TearDown clears.
PFNWP g_clientOverride = nullptr;

namespace {
MessageLog *g_log = nullptr;
}

MRESULT LoggingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (g_clientOverride) return g_clientOverride(hwnd, msg, mp1, mp2);
  // Logged before the call, so messages the default procedure sends in turn come after this row.
  if (g_log) g_log->Add(hwnd, msg, kDefProc, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HAB TestDisplay::Start(LONG width, LONG height) {
  std::unique_ptr<DriverSpy> spy;
  const char *display = std::getenv("PM_DISPLAY");
  if (display && std::string_view(display) == "x11") {
    spy = std::make_unique<DriverSpy>(MakeDisplayDriver());
    input = MakeXTestInput(spy->ScreenWidth(), spy->ScreenHeight());
  } else {
    TestDesktop desktop = MakeTestDesktop(width, height);
    headless = desktop.headless;
    input = std::make_unique<QueuedInput>(*desktop.input);
    spy = std::move(desktop.spy);
  }
  // Taken before the move, which leaves spy null; the window system owns the driver from then on.
  driver = spy.get();
  return WindowSystem::Start(std::move(spy));
}

void TestDisplay::Drain(HAB hab) {
  // A real display's input is on its way still: all of it first, as the
  // headless desktop has it, so the loop's order is what it is there.
  if (!headless)
    while (driver->Settle(kSettleMs)) {}
  QMSG qmsg;
  for (;;) {
    if (!WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      // An empty queue is not the end: a step of the clock or late input may bring more, so the
      // loop returns only when that fails too.
      if (headless ? headless->Advance() : driver->Settle(kSettleMs)) continue;
      return;
    }
    if (qmsg.msg == WM_QUIT) return;
    WinDispatchMsg(hab, &qmsg);
  }
}

void RuntimeTest::SetUp() {
  hab = m_display.Start(320, 240);
  driver = m_display.driver;
  headless = m_display.headless;
  input = m_display.input.get();
  ASSERT_NE(hab, NULLHANDLE);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  ASSERT_TRUE(WinRegisterClass(hab, kLoggingClass, LoggingProc, CS_SIZEREDRAW, 8));
  log = std::make_unique<MessageLog>();
  g_log = log.get();
  g_clientOverride = nullptr;
}

void RuntimeTest::TearDown() {
  // Cleared before the log goes, because windows destroyed during shutdown may still call
  // LoggingProc.
  g_log = nullptr;
  g_clientOverride = nullptr;
  log.reset();
  if (hmq) WinDestroyMsgQueue(hmq);
  if (hab) {
    EXPECT_TRUE(WinTerminate(hab));
  }
}

HWND RuntimeTest::MakeFrame(ULONG fcf, RECTL rect, HWND *client) {
  HWND hwndClient = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "Test", 0, NULLHANDLE, 1, &hwndClient);
  // Turns edges into a size: 10, 10, 110, 90 gives 100 x 80 at 10, 10.
  WinSetWindowPos(frame, HWND_TOP, static_cast<SHORT>(rect.xLeft), static_cast<SHORT>(rect.yBottom),
                  static_cast<SHORT>(rect.xRight - rect.xLeft), static_cast<SHORT>(rect.yTop - rect.yBottom),
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER);
  if (client) *client = hwndClient;
  return frame;
}

int RuntimeTest::RunUntilQuit() {
  QMSG qmsg;
  int count = 0;
  // WinGetMsg returns false for WM_QUIT, which is therefore not counted.
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, &qmsg);
    ++count;
  }
  return count;
}

}  // namespace pm::test
