// SPDX-License-Identifier: MIT
#include "core/profile/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

// Which file is at the path: a writer's rename puts a new one there.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity &) const = default;
};

FileIdentity IdentityOf(const std::string &path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {status.st_dev, status.st_ino};
}

}  // namespace

FileLock::FileLock(const std::string &lockPath, const std::string &guarded, std::chrono::milliseconds patience)
    : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)) {
  if (!m_fd) throw ProfileError::FromErrno(lockPath, "cannot open lock file", errno);
  // flock has no timeout: it is tried again each millisecond. Short pauses
  // keep a writer that saves over and over from crowding the others out.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point last = start + std::max(patience, kLockMostWait);
  Clock::time_point deadline = start + patience;
  FileIdentity seen = IdentityOf(guarded);
  while (::flock(m_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) throw ProfileError::FromErrno(lockPath, "cannot lock", errno);
    const Clock::time_point now = Clock::now();
    if (const FileIdentity current = IdentityOf(guarded); current != seen) {
      seen = current;
      deadline = std::min(now + patience, last);
    }
    if (now >= deadline) {
      throw ProfileError(lockPath, "held by another process for " + std::to_string(patience.count()) +
                                       " ms, so this change is not saved");
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds{1}, deadline - now));
  }
}

}  // namespace pm::profile
