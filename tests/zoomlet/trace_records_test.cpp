// SPDX-License-Identifier: MIT
// The trace as records: arguments split where the trace splits them, and
// messages under their names.
#include <gtest/gtest.h>

#include "trace_records.h"

namespace {

using test_support::ParseTraceLine;

// Feeds literal trace lines to ParseTraceLine and checks the record that comes back: whether it is
// a message, its name, its arguments and its result. A send or post call is recorded under its
// message, and the message number leaves the argument list.
TEST(TraceRecords, ALineBecomesItsCallOrMessage) {
  struct Case {
    const char *line;
    bool message;
    const char *name;
    std::vector<std::string> args;
    const char *result;
  };
  // The rows cover what must not split an argument: commas and escaped quotes inside a string, and
  // the spaces inside braces. A message number without a known name, 0x1234, stays as the name in
  // hex.
  const Case cases[] = {
      {"WinSetWindowPos(0x10001, 0x0, 7, -3, 50, 40, 0x3) = 0x1",
       false,
       "WinSetWindowPos",
       {"0x10001", "0x0", "7", "-3", "50", "40", "0x3"},
       "0x1"},
      {"WinMessageBox(0x1, 0x0, \"a, \\\"b\\\", c\", \"T\", 0x0, 0x46) = 0x2",
       false,
       "WinMessageBox",
       {"0x1", "0x0", "\"a, \\\"b\\\", c\"", "\"T\"", "0x0", "0x46"},
       "0x2"},
      {"WinSendMsg(0x3, 0x180, {pos=-1 style=0x4 attr=0x0 id=0x100 sub=0x0 item=0x0}, 0x0) = 0x5",
       true,
       "MM_INSERTITEM",
       {"0x3", "{pos=-1 style=0x4 attr=0x0 id=0x100 sub=0x0 item=0x0}", "0x0"},
       "0x5"},
      {"WinPostMsg(0x3, 0x1234, 0, 0) = 0x1", true, "0x1234", {"0x3", "0", "0"}, "0x1"},
      {"WinQueryMsgQueue() = 0x0", false, "WinQueryMsgQueue", {}, "0x0"},
  };
  for (const Case &c : cases) {
    const auto r = ParseTraceLine(c.line);
    // Stops the test here, since the lines below dereference the record.
    ASSERT_TRUE(r) << c.line;
    EXPECT_EQ(r->message, c.message) << c.line;
    EXPECT_EQ(r->name, c.name) << c.line;
    EXPECT_EQ(r->args, c.args) << c.line;
    EXPECT_EQ(r->result, c.result) << c.line;
  }
  // The name now holds the message, so via keeps which call carried it.
  EXPECT_EQ(ParseTraceLine("WinSendMsg(0x3, 0x192, {id=0x7 sub=0x1}, {mask=0x2000 values=0x0}) = 0x1")->via,
            "WinSendMsg");
  EXPECT_FALSE(ParseTraceLine("PM_TRACE: cannot open"));
  EXPECT_EQ(test_support::Field("{pos=-1 style=0x51 id=0x0 sub=0x10006 item=0x0}", "id"), "0x0");
  EXPECT_EQ(test_support::Field("{hwnd=0x1 cy=12 y=3}", "y"), "3") << "not the y of cy";
}

}  // namespace
