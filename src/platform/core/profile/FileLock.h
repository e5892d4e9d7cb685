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
// without replacing the profile has stopped or is not ours (anyone who can
// create the lock file can lock it): a save waits no longer than this, so
// the program never freezes. While the profile is being replaced, other
// writers are busy, not stuck, and the wait goes on, up to the most.
inline constexpr std::chrono::milliseconds kLockPatience{300};
inline constexpr std::chrono::milliseconds kLockMostWait{3000};

class FileLock {
 public:
  // Waits for the lock as above, watching `guarded` (the profile) for
  // replacements. Throws ProfileError.
  FileLock(const std::string &lockPath, const std::string &guarded, std::chrono::milliseconds patience = kLockPatience);

 private:
  UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace pm::profile
