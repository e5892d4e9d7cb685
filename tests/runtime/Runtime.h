// SPDX-License-Identifier: MIT
// The fixture of the runtime's tests: a window system on a real driver,
// its queue, and a few window procedures that log what they receive.
//
// The driver is the headless desktop, 320 x 240, its input queued by the
// test in memory and delivered as a real display delivers it, through
// PollEvent; with PM_DISPLAY=x11, the X11 driver on the server DISPLAY
// names, input made through XTest and no virtual time.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DriverSpy.h"
#include "TestInput.h"
#include "MessageLog.h"
#include "core/win/WindowSystem.h"
#include "os2.h"

namespace pm::test {

// The display a test runs on, as the environment names it (see above), of
// `width` x `height` when it is the headless desktop.
struct TestDisplay {
  // The time a display may take to deliver what a test's input made.
  static constexpr std::uint64_t kSettleMs = 50;

  // Starts the window system on it.
  HAB Start(LONG width, LONG height);
  // Dispatches until nothing is waiting (input, posted, paint), letting
  // the virtual clock run to each queued event; on X11, once what the
  // test's input made has arrived.
  void Drain(HAB hab);

  DriverSpy *driver = nullptr;
  HeadlessDriver *headless = nullptr;  // null on X11
  std::unique_ptr<TestInput> input;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level frame with the given controls and a client of the logging
  // class, placed and shown.
  HWND MakeFrame(ULONG fcf, RECTL rect, HWND *client = nullptr);
  // The screen's size: 320 x 240 on the headless desktop.
  LONG ScreenWidth() const { return driver->ScreenWidth(); }
  LONG ScreenHeight() const { return driver->ScreenHeight(); }
  void Drain() { m_display.Drain(hab); }
  // Dispatches until the loop would end; the number of messages seen.
  int RunUntilQuit();

  DriverSpy *driver = nullptr;
  HeadlessDriver *headless = nullptr;  // null on X11
  TestInput *input = nullptr;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  std::unique_ptr<MessageLog> log;

 private:
  TestDisplay m_display;
};

// The class every test client is made of: logs itself (through the log's
// spy) and hands everything to WinDefWindowProc, logging that too.
inline constexpr const char *kLoggingClass = "LoggingClient";
MRESULT LoggingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// Set by a test to take over the logging class's procedure for a while;
// null lets LoggingProc answer.
extern PFNWP g_clientOverride;

}  // namespace pm::test
