// SPDX-License-Identifier: MIT
#include "drivers/headless/LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace pm {
namespace {

using test_support::TempDir;
using test_support::WriteFile;

// Checks that LineReader splits files and pipes into lines, flags overlong ones and refuses paths
// it cannot read. AllLines calls Next until it returns nothing and puts a marker in place of each
// flagged line, so a whole file compares as one list. The last test uses a named pipe and a second
// thread to show that a line is handed out as soon as it is complete.
std::vector<std::string> AllLines(LineReader &reader) {
  std::vector<std::string> out;
  while (auto line = reader.Next()) out.push_back(line->tooLong ? "<too long>" : line->text);
  return out;
}

TEST(LineReader, SplitsLinesWithOrWithoutAFinalEnd) {
  // A final newline ends the last line and does not start an empty one, whereas blank lines in
  // between are kept.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"one\n", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"\n\nthree\n", {"", "", "three"}},
  };
  for (const auto &[contents, expected] : cases) {
    TempDir dir;
    WriteFile(dir / "script", contents);
    LineReader reader = LineReader::Open(dir / "script");
    EXPECT_EQ(AllLines(reader), expected) << contents;
    // Reaching the end does not count as a line, so the number stays at the last line read.
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(expected.size()));
  }
}

TEST(LineReader, AnOverlongLineIsFlaggedAndSkippedWhole) {
  TempDir dir;
  // More than three times the limit, so skipping the rest has to go on well past one full line's
  // worth.
  const std::string huge(3 * LineReader::kMaxLine + 17, 'x');
  // A line of exactly kMaxLine characters is still accepted whole.
  const std::string exact(LineReader::kMaxLine, 'y');
  WriteFile(dir / "script", "first\n" + huge + "\n" + exact + "\n" + huge + "x\nlast\n" + huge);
  LineReader reader = LineReader::Open(dir / "script");
  EXPECT_EQ(AllLines(reader),
            (std::vector<std::string>{"first", "<too long>", exact, "<too long>", "last", "<too long>"}));
}

TEST(LineReader, OpenRefusesMissingFilesAndFolders) {
  TempDir dir;
  for (const std::string &path : {(dir / "missing").string(), dir.Path().string()}) {
    try {
      // A folder can be opened for reading on POSIX systems, so the refusal has to come from Open
      // itself and not from a later read.
      LineReader::Open(path);
      ADD_FAILURE() << path << " opened";
    } catch (const std::system_error &e) {
      EXPECT_NE(e.code().value(), 0) << path;
    }
  }
}

// The writer keeps the pipe open and writes the second line only after the
// reader has the first: a reader that waited for more than one line would
// never return it.
TEST(LineReader, APipeIsReadOneLineAtATime) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> gotFirst;
  std::future_status waited = std::future_status::deferred;
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    // Half of the second line arrives together with the first. The reader must return "first"
    // without waiting, then keep "sec" and join it to the "ond" written later.
    const std::string first = "first\nsec";
    (void)!::write(fd, first.data(), first.size());
    // Limited in time so that a reader wanting more input makes the test fail instead of hang.
    waited = gotFirst.get_future().wait_for(std::chrono::seconds(20));
    const std::string rest = "ond\n";
    (void)!::write(fd, rest.data(), rest.size());
    ::close(fd);
  });
  LineReader reader = LineReader::Open(fifo);
  const auto first = reader.Next();
  gotFirst.set_value();
  const auto second = reader.Next();
  const auto end = reader.Next();
  // Joining makes `waited` readable here and has to come before the first ASSERT, which could
  // otherwise return with the thread still running.
  writer.join();
  EXPECT_EQ(waited, std::future_status::ready) << "the first line came only once the second was written";
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "first");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "second");
  EXPECT_FALSE(end);
}

}  // namespace
}  // namespace pm
