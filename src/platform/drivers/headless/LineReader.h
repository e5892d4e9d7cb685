// SPDX-License-Identifier: MIT
// Reads a script line by line as it runs. The script may be a pipe that a
// test is still writing, so a line is read only when asked for, and asking
// blocks only until that one line is complete: nothing waits for data
// beyond it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/UniqueFd.h"

namespace pm {

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  struct Line {
    std::string text;      // without the end of line
    bool tooLong = false;  // text holds the first kMaxLine bytes; the rest was skipped
  };

  // A regular file or a FIFO; opening a FIFO waits for its writer. Throws
  // std::system_error, or std::invalid_argument for anything else (a
  // device, a socket).
  static LineReader Open(const std::string &path);
  explicit LineReader(UniqueFd fd) : m_fd(std::move(fd)) {}

  // From now on a readable `fd` ends the script as its end would, even while
  // a pipe keeps it waiting for a line (a quit signal's pipe).
  void EndOn(int fd) { m_endOn = fd; }

  // nullopt at the end of the file. Throws std::system_error on a read error.
  std::optional<Line> Next();
  // Of the line Next() returned last; 1 for the first.
  int LineNumber() const { return m_lineNumber; }

 private:
  bool Fill();  // false at the end of the file

  UniqueFd m_fd;
  std::string m_buffer;  // bytes read but not yet returned
  bool m_eof = false;
  int m_lineNumber = 0;
  int m_endOn = -1;
};

}  // namespace pm
