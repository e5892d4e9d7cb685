// SPDX-License-Identifier: MIT
// The user profile on disk. Writers serialise on a lock file beside the
// profile and replace the file whole; readers take no lock, since a rename
// shows them either the old file or the new one.
#pragma once

#include <cstddef>
#include <string>
#include <functional>
#include <utility>

#include "core/profile/Profile.h"
#include "core/profile/ProfileText.h"

namespace pm::profile {

// Reading stops here, so that a huge file cannot exhaust memory; a write that
// would grow the profile past it is refused rather than lose its tail later.
inline constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

class ProfileStore {
 public:
  explicit ProfileStore(std::string path) : m_path(std::move(path)) {}

  const std::string &Path() const { return m_path; }

  // A missing profile is an empty one. Throws ProfileError.
  ParsedProfile Read() const;

  // Under the writers' lock, reads the profile, lets change edit it, and
  // writes it back when change returns true. Returns what change returned.
  // Throws ProfileError (and whatever change throws).
  bool Update(const std::function<bool(Profile &)> &change);

 private:
  std::string m_path;
};

}  // namespace pm::profile
