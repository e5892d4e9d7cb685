// SPDX-License-Identifier: MIT
// The API trace (PM_TRACE) of a program run, read back as records, and the
// expected traffic stated as a table of rows with symbolic names, compared
// in the manner of the runtime's message-sequence tables.
//
// A line is "Name(arg, ...) = result". A WinSendMsg, WinPostMsg or
// WinDefWindowProc is a message: its record is named after the message
// (MM_INSERTITEM; the number when it has no name) and holds the window, mp1
// and mp2, with the call that carried it beside them. Arguments stay as the
// trace writes them: records and quoted strings whole, handles and flags in
// hexadecimal (Hex() writes a value that way).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct TraceRecord {
  bool message = false;
  std::string name;  // the call's, or the message's
  std::string via;   // a message's call: WinSendMsg, WinPostMsg or WinDefWindowProc
  std::vector<std::string> args;
  std::string result;
  std::string line;  // as written
};

// nullopt for a line that is no call.
std::optional<TraceRecord> ParseTraceLine(std::string_view line);
std::vector<TraceRecord> ParseTrace(std::string_view text);
// The records named `name`, in order.
std::vector<TraceRecord> Named(const std::vector<TraceRecord> &records, std::string_view name);

// The value of `key` in a record the trace writes "{key=value ...}".
std::string Field(std::string_view record, std::string_view key);
// A number as the trace writes unsigned values: "0x1A" (and 0 as "0x0").
std::string Hex(unsigned long long value);
std::string MessageName(unsigned msg);

// One expected record: its name, then each argument and the result as the
// trace writes them, where "*" matches anything (the default result).
struct TraceRow {
  std::string name;
  std::vector<std::string> args;
  std::string result = "*";
};

// The records of `records` named as some row is, against `rows` in order;
// on a difference a side-by-side listing at the caller's line.
void CheckTrace(const std::vector<TraceRecord> &records, const std::vector<TraceRow> &rows, const char *context,
                const char *file, int line);
#define EXPECT_TRACE(records, rows, context) test_support::CheckTrace((records), (rows), (context), __FILE__, __LINE__)

}  // namespace test_support
