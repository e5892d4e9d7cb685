// SPDX-License-Identifier: MIT
// Message-sequence checks in the manner of a conformance suite.
//
// A test names the windows it watches; every call of their procedures
// lands in one log, in order, as does whatever a test procedure or hook
// adds itself (a call of the default procedure, a hook call). The expected
// traffic is a static table of rows ending in {0, 0}; OK_SEQUENCE compares
// and on a mismatch prints both sequences side by side.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/win/Spy.h"
#include "core/win/WindowSystem.h"
#include "os2.h"

namespace pm::test {

enum MsgFlags : unsigned {
  kSent = 0x01,
  kPosted = 0x02,
  kDefProc = 0x04,   // the test procedure passed it on to WinDefWindowProc
  kHook = 0x08,      // an input hook saw it
  kMp1 = 0x10,       // compare mp1
  kMp2 = 0x20,       // compare mp2
  kOptional = 0x40,  // may be missing
};

struct MessageRow {
  USHORT msg;
  unsigned flags;
  ULONG mp1 = 0;
  ULONG mp2 = 0;
  const char *window = nullptr;  // compared when given
};

class MessageLog {
 public:
  MessageLog();

  // Watches `hwnd` under `name`; its procedure calls are logged.
  void Watch(HWND hwnd, const char *name) { m_names[hwnd] = name; }
  // Watches every window of class `className` made from now on under
  // `name`, from the first message it gets, so its creation is logged too.
  void WatchNew(PCSZ className, const char *name);
  void Add(HWND hwnd, USHORT msg, unsigned flags, MPARAM mp1, MPARAM mp2);
  void Clear() { m_rows.clear(); }
  bool Empty() const { return m_rows.empty(); }

  void Check(const MessageRow *expected, const char *context, const char *file, int line) const;

 private:
  struct Logged {
    MessageRow row;
    std::string window;
  };
  std::string Describe(const MessageRow &row, const char *window) const;

  std::map<HWND, std::string> m_names;
  std::vector<std::pair<const WindowClass *, std::string>> m_newNames;
  std::vector<Logged> m_rows;
  Spy m_spy;
};

#define OK_SEQUENCE(log, expected, context) (log).Check((expected), (context), __FILE__, __LINE__)

}  // namespace pm::test
