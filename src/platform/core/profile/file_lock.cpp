/*
 * Opens the lock file, creating it if needed, and waits until it holds an exclusive flock on it.
 */
#include "core/profile/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "core/profile/profile_error.h"

namespace pm::profile {

FileLock::FileLock(const std::string &lockPath)
    : fd_(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)) {
  if (!fd_) throw ProfileError::fromErrno(lockPath, "cannot open lock file", errno);
  // A signal can interrupt the wait, so EINTR tries again and other errors throw.
  while (::flock(fd_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) throw ProfileError::fromErrno(lockPath, "cannot lock", errno);
  }
}

}  // namespace pm::profile
