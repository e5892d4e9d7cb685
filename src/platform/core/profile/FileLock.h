// SPDX-License-Identifier: MIT
// An exclusive advisory lock (flock) on a lock file beside the profile, held
// for the object's lifetime. The lock file is never replaced, so every writer
// locks the same inode even while the profile itself is renamed over.
#pragma once

#include <chrono>
#include <string>

#include "base/UniqueFd.h"

namespace pm::profile {

// A writer holds the lock for a few milliseconds. One that holds it longer
// has stopped or is not ours (anyone who can create the lock file can lock
// it): a save waits no longer than this, so the program never freezes.
inline constexpr std::chrono::milliseconds kLockPatience{300};

class FileLock {
 public:
  // Waits at most `patience` for the lock. Throws ProfileError.
  explicit FileLock(const std::string &lockPath, std::chrono::milliseconds patience = kLockPatience);

 private:
  UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace pm::profile
