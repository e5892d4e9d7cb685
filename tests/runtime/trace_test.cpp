// SPDX-License-Identifier: MIT
// PM_TRACE: a line per API call with its arguments and result; and the spy
// that records what window procedures receive.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime.h"
#include "core/win/Trace.h"

namespace pm::test {
namespace {

// Reads a trace back, one string per line without its newline. A path that cannot be opened yields
// an empty vector, just as an empty file does.
std::vector<std::string> Lines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Upper-case digits without padding, so 0 becomes "0x0"; the expected lines below are built on
// this form. Sixteen digits, the prefix and the terminator need 19 bytes of the buffer.
std::string Hex(unsigned long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%llX", v);
  return b;
}

// The process id keeps test processes running side by side apart; within one process the same name
// gives the same path again.
std::string TempPath(const char *name) { return testing::TempDir() + name + std::to_string(::getpid()); }

TEST(TraceTest, EveryCallWithItsArgumentsAndResult) {
  const std::string path = TempPath("pm_trace_");
  ASSERT_EQ(setenv("PM_TRACE", path.c_str(), 1), 0);
  const HAB hab = WindowSystem::Start(MakeTestDesktop().spy);
  ASSERT_NE(hab, NULLHANDLE);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, "Traced \"class\"", LoggingProc, CS_SIZEREDRAW, 0));
  ULONG fcf = FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Traced \"class\"", "Title", 0, NULLHANDLE, 1, &client);
  WinSetWindowPos(frame, NULLHANDLE, 7, -3, 50, 40, SWP_SIZE | SWP_MOVE);
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  // A handle no call here returned, to get a failing call into the trace.
  WinSetWindowPos(0x12345, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  // Tests that run later in this process must not start with tracing on.
  unsetenv("PM_TRACE");

  // Read after WinTerminate, so that its line is there too, and deleted before the checks, so that
  // a failed one leaves no file behind.
  const std::vector<std::string> lines = Lines(path);
  std::remove(path.c_str());
  // The eight Win calls above give a line each at least. Stopping here also keeps lines.back() off
  // an empty vector.
  ASSERT_GE(lines.size(), 8u);
  const std::string handle = Hex(frame);
  // Compares whole lines, wherever they stand; the order of calls is not checked by it.
  const auto has = [&](const std::string &want) {
    for (const std::string &l : lines) {
      if (l == want) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("WinRegisterClass(" + Hex(hab) + ", \"Traced \\\"class\\\"\", " +
                  Hex(reinterpret_cast<std::uintptr_t>(&LoggingProc)) + ", 0x4, 0x0) = 0x1"))
      << "strings in full, quotes escaped";
  EXPECT_TRUE(has(std::string("WinSetWindowPos(") + handle + ", 0x0, 7, -3, 50, 40, 0x3) = 0x1"));
  // 40, 50, -3 and 7 are what the earlier WinSetWindowPos set, while swp was zeroed before the
  // query: the record must be written after the call has filled it.
  EXPECT_TRUE(has(std::string("WinQueryWindowPos(") + handle +
                  ", {fs=0x0 cy=40 cx=50 y=-3 x=7 behind=0x3 hwnd=" + handle + "}) = 0x1"))
      << "a record shows as it was filled";
  EXPECT_TRUE(has("WinSetWindowPos(0x12345, 0x0, 0, 0, 0, 0, 0x8) = 0x0")) << "failures too";
  // rfind from position 0 can match at the start alone, which makes it a prefix test.
  EXPECT_EQ(lines.back().rfind("WinTerminate(", 0), 0u);
  // A call made inside another comes first: the frame's own set-up during
  // WinCreateStdWindow is not the program's, so only the outer call shows.
  std::size_t creates = 0;
  for (const std::string &l : lines) creates += l.rfind("WinCreateStdWindow(", 0) == 0;
  EXPECT_EQ(creates, 1u);
}

TEST(TraceTest, OffWhenUnsetAndSaysSoWhenTheFileCannotBeWritten) {
  EXPECT_FALSE(Trace(nullptr).On());
  EXPECT_FALSE(Trace("").On());
  testing::internal::CaptureStderr();
  // An unwritable path leaves the trace off with a message on stderr and throws nothing, unlike
  // the refused kinds of file in the next test.
  EXPECT_FALSE(Trace("/nonexistent/dir/trace").On());
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("zoomlet: PM_TRACE: ", 0), 0u);
}

// A FIFO nobody reads would hold the start for ever, and a device would
// take every line: either ends the start instead, naming the setting.
TEST(TraceTest, AnythingButARegularFileIsRefused) {
  const std::string fifo = TempPath("pm_trace_fifo_");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {std::string("/dev/null"), fifo}) {
    try {
      const Trace trace(path.c_str());
      // Reached when the constructor accepts the path; the expected outcome is the exception.
      ADD_FAILURE() << path << ": traced to";
    } catch (const std::runtime_error &e) {
      EXPECT_EQ(std::string(e.what()), "PM_TRACE: " + path + ": not a regular file");
    }
  }
  ::unlink(fifo.c_str());
  // A regular file is emptied only once it is known to be one.
  const std::string file = TempPath("pm_trace_file_");
  // The temporary stream closes at the end of this statement, so "old" is in the file before the
  // trace opens it.
  std::ofstream(file) << "old\n";
  EXPECT_TRUE(Trace(file.c_str()).On());
  EXPECT_TRUE(Lines(file).empty());
  ::unlink(file.c_str());
}

TEST(TraceTest, ValuesAreWrittenByTheirKind) {
  struct Case {
    std::string got, want;
  };
  // The type of the argument picks the Append overload, which is why the cases spell their types
  // out: a SHORT prints as signed decimal, a USHORT in hexadecimal.
  const auto fmt = [](auto v) {
    std::string s;
    Trace::Append(s, v);
    return s;
  };
  RECTL r{1, -2, 3, 4};
  POINTL p{-5, 6};
  // A bare pointer prints as one point, as &p does; TracePoints adds the count that an array
  // needs.
  const POINTL blt[4] = {{0, 0}, {111, 111}, {100, 185}, {116, 201}};
  const Case cases[] = {
      {fmt(SHORT{-7}), "-7"},
      {fmt(USHORT{0x8002}), "0x8002"},
      {fmt(ULONG{0x500B}), "0x500B"},
      {fmt(LONG{-1}), "-1"},
      {fmt(static_cast<PCSZ>(nullptr)), "NULL"},
      {fmt(PCSZ{"a\tb"}), "\"a\\x09b\""},
      {fmt(WC_FRAME), "#1"},
      {fmt(&r), "{1,-2,3,4}"},
      {fmt(&p), "{-5,6}"},
      {fmt(static_cast<MPARAM>(nullptr)), "0"},
      {fmt(TracePoints{blt, 4}), "{{0,0},{111,111},{100,185},{116,201}}"},
      {fmt(TracePoints{nullptr, 4}), "NULL"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want);
}

class SpyTest : public RuntimeTest {};

TEST_F(SpyTest, RecordsEveryProcedureCallInOrder) {
  // Made before the frame, so that the client's WM_CREATE is already recorded.
  Spy spy(*WindowSystem::Current());
  HWND client = NULLHANDLE;
  const HWND frame = MakeFrame(FCF_SIZEBORDER, {0, 0, 40, 40}, &client);
  // Posted first but handled in Drain, whereas the send below runs at once; the recorded order is
  // therefore the reverse of these two lines.
  WinPostMsg(client, WM_USER, MPFROMSHORT(3), 0);
  WinSendMsg(client, WM_USER + 1, 0, MPFROMSHORT(4));
  Drain();
  const std::vector<Spy::Entry> mine = spy.For(client);
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine.front().msg, WM_CREATE);
  bool sawSent = false, sawPosted = false;
  for (const Spy::Entry &e : mine) {
    if (e.msg == WM_USER + 1) sawSent = !e.posted && SHORT1FROMMP(e.mp2) == 4;
    // Needs sawSent to be true already, which is how the loop checks the order as well as the
    // content.
    if (e.msg == WM_USER) sawPosted = e.posted && SHORT1FROMMP(e.mp1) == 3 && sawSent;
  }
  EXPECT_TRUE(sawSent);
  EXPECT_TRUE(sawPosted) << "posted, and after the send";
  EXPECT_FALSE(spy.For(frame).empty());
  spy.Clear();
  EXPECT_TRUE(spy.Entries().empty());
}

}  // namespace
}  // namespace pm::test
