// SPDX-License-Identifier: MIT
#include "trace_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "os2.h"

namespace test_support {

namespace {

// Turns the text of an API trace into records and checks them against a table of expected rows.
// Text is cut into lines, each line into name, arguments and result, and a message call is then
// renamed after the message number it carries, looked up in a fixed table. The check keeps the
// records whose names occur in the table and walks both lists in step up to the first difference.
// No state is kept between calls.
struct KnownMessage {
  unsigned msg;
  const char *name;
};

// #m takes the symbol as it is written, while the plain m becomes its number, so name and value in
// the table cannot drift apart.
#define MSG(m) \
  { m, #m }
// Searched from the top, so if two symbols shared a number the earlier one would give the name.
constexpr KnownMessage kMessages[] = {
    MSG(WM_NULL),
    MSG(WM_CREATE),
    MSG(WM_DESTROY),
    MSG(WM_ENABLE),
    MSG(WM_SHOW),
    MSG(WM_MOVE),
    MSG(WM_SIZE),
    MSG(WM_ADJUSTWINDOWPOS),
    MSG(WM_COMMAND),
    MSG(WM_SYSCOMMAND),
    MSG(WM_PAINT),
    MSG(WM_TIMER),
    MSG(WM_CLOSE),
    MSG(WM_QUIT),
    MSG(WM_UPDATEFRAME),
    MSG(WM_TRACKFRAME),
    MSG(WM_MINMAXFRAME),
    MSG(WM_QUERYTRACKINFO),
    MSG(WM_MOUSEMOVE),
    MSG(WM_BUTTON1DOWN),
    MSG(WM_BUTTON1UP),
    MSG(WM_BUTTON1DBLCLK),
    MSG(WM_BUTTON2DOWN),
    MSG(WM_BUTTON2UP),
    MSG(WM_BUTTON2DBLCLK),
    MSG(WM_BUTTON3DOWN),
    MSG(WM_BUTTON3UP),
    MSG(WM_BUTTON3DBLCLK),
    MSG(WM_CHAR),
    MSG(WM_INITMENU),
    MSG(WM_MENUSELECT),
    MSG(WM_MENUEND),
    MSG(MM_INSERTITEM),
    MSG(MM_DELETEITEM),
    MSG(MM_QUERYITEM),
    MSG(MM_SETITEM),
    MSG(MM_QUERYITEMCOUNT),
    MSG(MM_STARTMENUMODE),
    MSG(MM_ENDMENUMODE),
    MSG(MM_REMOVEITEM),
    MSG(MM_SELECTITEM),
    MSG(MM_QUERYSELITEMID),
    MSG(MM_QUERYITEMTEXT),
    MSG(MM_QUERYITEMTEXTLENGTH),
    MSG(MM_SETITEMHANDLE),
    MSG(MM_SETITEMTEXT),
    MSG(MM_ITEMPOSITIONFROMID),
    MSG(MM_ITEMIDFROMPOSITION),
    MSG(MM_QUERYITEMATTR),
    MSG(MM_SETITEMATTR),
    MSG(MM_ISITEMVALID),
    MSG(MM_QUERYITEMRECT),
};
#undef MSG

// Splits "a, {b c}, "d, e"" at the commas outside records and strings.
std::vector<std::string> SplitArgs(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Steps over the character after a backslash, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    } else if (c == ',' && depth == 0 && i + 1 < text.size() && text[i + 1] == ' ') {
      // Only a comma followed by a blank separates arguments: "1,2" stays one piece, while "a, {b,
      // c}" gives "a" and "{b, c}" because depth is 1 at the second comma.
      out.emplace_back(text.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  // The last argument has no separator behind it, so it is added here.
  out.emplace_back(text.substr(start));
  return out;
}

std::string Describe(const TraceRow &row) {
  std::string s = row.name + "(";
  for (std::size_t i = 0; i < row.args.size(); ++i) s += (i ? ", " : "") + row.args[i];
  return s + ") = " + row.result;
}

std::string Describe(const TraceRecord &r) { return Describe(TraceRow{r.name, r.args, r.result}); }

// Name and argument count must agree exactly; "*" stands for one argument or the result, not for a
// run of arguments.
bool Matches(const TraceRow &row, const TraceRecord &r) {
  if (row.name != r.name || row.args.size() != r.args.size()) return false;
  for (std::size_t i = 0; i < row.args.size(); ++i)
    if (row.args[i] != "*" && row.args[i] != r.args[i]) return false;
  return row.result == "*" || row.result == r.result;
}

}  // namespace

std::string Hex(unsigned long long value) {
  // The longest 64-bit result takes 19 bytes: "0x", 16 digits and the closing zero.
  char b[24];
  std::snprintf(b, sizeof b, "0x%llX", value);
  return b;
}

std::string Field(std::string_view record, std::string_view key) {
  const std::string wanted = std::string(key) + "=";
  for (std::size_t at = record.find(wanted); at != std::string_view::npos; at = record.find(wanted, at + 1)) {
    // A hit counts only at the start of a key. Looking for "cy" in "{xcy=5 cy=7}", the hit inside
    // "xcy" is passed over and "7" is returned.
    if (at > 0 && record[at - 1] != '{' && record[at - 1] != ' ') continue;
    const std::size_t from = at + wanted.size();
    return std::string(record.substr(from, record.find_first_of(" }", from) - from));
  }
  return {};
}

std::string MessageName(unsigned msg) {
  for (const KnownMessage &m : kMessages)
    if (m.msg == msg) return m.name;
  // An unnamed message gets its number as a name, so a row can still ask for it by writing
  // Hex(msg).
  return Hex(msg);
}

std::optional<TraceRecord> ParseTraceLine(std::string_view line) {
  const std::size_t open = line.find('(');
  // Searched from the end, so a ") = " inside a quoted argument does not cut the list short.
  const std::size_t close = line.rfind(") = ");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  TraceRecord r;
  r.line = std::string(line);
  r.name = std::string(line.substr(0, open));
  r.args = SplitArgs(line.substr(open + 1, close - open - 1));
  r.result = std::string(line.substr(close + 4));
  // The four arguments are window, message number, mp1 and mp2. The call's name is saved in via
  // before it is overwritten, and the number is read before it is erased, which leaves three
  // arguments for a row to match.
  if ((r.name == "WinSendMsg" || r.name == "WinPostMsg" || r.name == "WinDefWindowProc") && r.args.size() == 4) {
    r.message = true;
    r.via = r.name;
    // Base 0 lets the prefix decide, so both "0x10" and "16" are read as 16.
    r.name = MessageName(static_cast<unsigned>(std::stoul(r.args[1], nullptr, 0)));
    r.args.erase(r.args.begin() + 1);
  }
  return r;
}

std::vector<TraceRecord> ParseTrace(std::string_view text) {
  std::vector<TraceRecord> out;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);)
    if (auto r = ParseTraceLine(line)) out.push_back(std::move(*r));
  return out;
}

std::vector<TraceRecord> Named(const std::vector<TraceRecord> &records, std::string_view name) {
  std::vector<TraceRecord> out;
  for (const TraceRecord &r : records)
    if (r.name == name) out.push_back(r);
  return out;
}

void CheckTrace(const std::vector<TraceRecord> &records, const std::vector<TraceRow> &rows, const char *context,
                const char *file, int line) {
  std::vector<const TraceRecord *> got;
  // Calls that no row names are dropped here and cannot fail the check. A call that must not
  // happen shows up only if some row has its name.
  for (const TraceRecord &r : records)
    if (std::any_of(rows.begin(), rows.end(), [&](const TraceRow &row) { return row.name == r.name; }))
      got.push_back(&r);
  std::size_t differs = 0;
  while (differs < rows.size() && differs < got.size() && Matches(rows[differs], *got[differs])) ++differs;
  // Both lists must be used up: with 2 rows and 3 records, differs stops at 2 and the extra record
  // is reported.
  if (differs == rows.size() && differs == got.size()) return;
  std::ostringstream out;
  out << context << ": the trace differs (first difference at row " << differs << ")\n";
  // Runs to the longer list's end, so missing and surplus records show beside an empty entry.
  for (std::size_t i = 0; i < std::max(rows.size(), got.size()); ++i) {
    out << (i == differs ? "> " : "  ") << "expected " << (i < rows.size() ? Describe(rows[i]) : "") << "\n"
        << "    received " << (i < got.size() ? Describe(*got[i]) : "") << "\n";
  }
  ADD_FAILURE_AT(file, line) << out.str();
}

}  // namespace test_support
