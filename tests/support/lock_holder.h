// SPDX-License-Identifier: MIT
// Another process that holds a lock file (flock, exclusive) until the test
// lets it go: a writer that stopped while holding it, or another user's.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

class LockHolder {
 public:
  // Returns once the holder has the lock on `lockFile`, which must exist.
  explicit LockHolder(const std::filesystem::path &lockFile) {
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (::pipe2(release, O_CLOEXEC) != 0) {
      CloseBoth(ready);
      throw std::runtime_error("pipe");
    }
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(release[1]);  // else the test's close would not end the read
      const int fd = ::open(lockFile.c_str(), O_RDWR);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char c = 'x';
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      (void)!::read(release[0], &c, 1);  // until the test lets go, or its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char c = 0;
    const bool holds = m_pid > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!holds) {
      LetGo();
      throw std::runtime_error("no process could hold " + lockFile.string());
    }
  }
  LockHolder(const LockHolder &) = delete;
  LockHolder &operator=(const LockHolder &) = delete;
  ~LockHolder() { LetGo(); }

  // The holder lets go and ends; its wait status (0: it held the lock until
  // now and ended cleanly).
  int LetGo() {
    if (m_release >= 0) ::close(m_release);
    m_release = -1;
    int status = -1;
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) != m_pid) status = -1;
    m_pid = -1;
    return status;
  }

 private:
  static void CloseBoth(const int (&fds)[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
  }

  pid_t m_pid = -1;
  int m_release = -1;
};

}  // namespace test_support
