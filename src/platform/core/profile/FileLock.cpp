// SPDX-License-Identifier: MIT
#include "core/profile/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "core/profile/ProfileError.h"

namespace pm::profile {

// Opens the lock file, creating it if needed, and waits for the exclusive lock that m_fd then
// holds.
FileLock::FileLock(const std::string &lockPath)
    : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)) {
  if (!m_fd) throw ProfileError::FromErrno(lockPath, "cannot open lock file", errno);
  // A signal can interrupt the wait; EINTR just starts it again.
  while (::flock(m_fd.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) throw ProfileError::FromErrno(lockPath, "cannot lock", errno);
  }
}

}  // namespace pm::profile
