// The fixture of the runtime's tests: a window system on a fake driver,
// its queue, and a few window procedures that log what they receive.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeDriver.h"
#include "MessageLog.h"
#include "core/win/WindowSystem.h"
#include "os2.h"

namespace pm::test {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level frame with the given controls and a client of the logging
  // class, placed and shown.
  HWND MakeFrame(ULONG fcf, RECTL rect, HWND *client = nullptr);
  // Dispatches until nothing is waiting (input, posted, paint), letting
  // the fake clock run to each queued event.
  void Drain();
  // Dispatches until the loop would end; the number of messages seen.
  int RunUntilQuit();

  FakeDriver *driver = nullptr;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  std::unique_ptr<MessageLog> log;
};

// The class every test client is made of: logs itself (through the log's
// spy) and hands everything to WinDefWindowProc, logging that too.
inline constexpr const char *kLoggingClass = "LoggingClient";
MRESULT LoggingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// Set by a test to take over the logging class's procedure for a while;
// null lets LoggingProc answer.
extern PFNWP g_clientOverride;

}  // namespace pm::test
