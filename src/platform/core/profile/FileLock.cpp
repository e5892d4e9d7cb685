// SPDX-License-Identifier: MIT
#include "core/profile/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/profile/ProfileError.h"

namespace pm::profile {

FileLock::FileLock(const std::string &lockPath, std::chrono::milliseconds patience)
    : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)) {
  if (!m_fd) throw ProfileError::FromErrno(lockPath, "cannot open lock file", errno);
  // flock has no timeout: it is tried again each millisecond. Short pauses
  // keep a writer that saves over and over from crowding the others out.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  constexpr std::chrono::milliseconds kPause{1};
  while (::flock(m_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) throw ProfileError::FromErrno(lockPath, "cannot lock", errno);
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      throw ProfileError(lockPath, "held by another process for " + std::to_string(patience.count()) +
                                       " ms, so this change is not saved");
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPause, deadline - now));
  }
}

}  // namespace pm::profile
