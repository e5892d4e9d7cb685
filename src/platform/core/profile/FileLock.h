// SPDX-License-Identifier: MIT
// An exclusive advisory lock (flock) on a lock file beside the profile, held
// for the object's lifetime. The lock file is never replaced, so every writer
// locks the same inode even while the profile itself is renamed over.
#pragma once

#include <string>

#include "base/UniqueFd.h"

namespace pm::profile {

class FileLock {
 public:
  // Blocks until the lock is held. Throws ProfileError.
  explicit FileLock(const std::string &lockPath);

 private:
  UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace pm::profile
