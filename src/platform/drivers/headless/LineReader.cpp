// SPDX-License-Identifier: MIT
#include "drivers/headless/LineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace pm {

LineReader LineReader::Open(const std::string &path) {
  // Looked at before anything waits on it: a device would be read for ever
  // (/dev/zero) or touched by being opened.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) throw std::system_error(errno, std::generic_category());
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) throw std::system_error(errno, std::generic_category());
  if (S_ISDIR(status.st_mode)) throw std::system_error(EISDIR, std::generic_category());
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) throw std::invalid_argument("not a regular file or FIFO");
  if (S_ISREG(status.st_mode)) return LineReader(std::move(fd));
  // A FIFO opened without waiting reads as ended until its writer comes:
  // it is opened again to wait for the writer.
  fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) throw std::system_error(errno, std::generic_category());
  if (::fstat(fd.Get(), &status) != 0) throw std::system_error(errno, std::generic_category());
  if (!S_ISFIFO(status.st_mode)) throw std::invalid_argument("not a regular file or FIFO");
  return LineReader(std::move(fd));
}

bool LineReader::Fill() {
  if (m_eof) return false;
  std::array<char, 4096> chunk;
  for (;;) {
    if (m_endOn >= 0) {
      std::array<pollfd, 2> fds{pollfd{m_fd.Get(), POLLIN, 0}, pollfd{m_endOn, POLLIN, 0}};
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category());
      }
      if (fds[0].revents == 0 && fds[1].revents != 0) {
        m_eof = true;
        return false;
      }
    }
    // A pipe returns whatever has been written so far, never waiting for more.
    const ssize_t got = ::read(m_fd.Get(), chunk.data(), chunk.size());
    if (got > 0) {
      m_buffer.append(chunk.data(), static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) {
      m_eof = true;
      return false;
    }
    if (errno != EINTR) throw std::system_error(errno, std::generic_category());
  }
}

std::optional<LineReader::Line> LineReader::Next() {
  std::size_t end;
  // A buffer of exactly kMaxLine bytes still asks for more, since the newline of a line of just
  // that length may come next.
  while ((end = m_buffer.find('\n')) == std::string::npos && m_buffer.size() <= kMaxLine) {
    if (!Fill()) break;
  }
  if (end == std::string::npos && m_buffer.empty()) return std::nullopt;
  ++m_lineNumber;
  Line line;
  if (end == std::string::npos && m_buffer.size() > kMaxLine) {
    line.text = m_buffer.substr(0, kMaxLine);
    line.tooLong = true;
    // Skip to the end of the overlong line, holding at most one chunk.
    m_buffer.clear();
    while (Fill()) {
      end = m_buffer.find('\n');
      if (end != std::string::npos) {
        m_buffer.erase(0, end + 1);
        return line;
      }
      m_buffer.clear();
    }
    return line;
  }
  if (end == std::string::npos) {  // the last line has no end of line
    line.text = std::move(m_buffer);
    m_buffer.clear();
    return line;
  }
  line.text = m_buffer.substr(0, end);
  // The newline can arrive in the chunk that crosses the limit: 4000 bytes held and a newline at
  // 5000 give a line cut to 4096.
  line.tooLong = line.text.size() > kMaxLine;
  if (line.tooLong) line.text.resize(kMaxLine);
  m_buffer.erase(0, end + 1);
  return line;
}

}  // namespace pm
