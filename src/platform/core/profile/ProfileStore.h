// SPDX-License-Identifier: MIT
// The user profile on disk. Writers serialise on a lock file beside the
// profile and replace the file whole; readers take no lock, since a rename
// shows them either the old file or the new one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/profile/Profile.h"
#include "core/profile/ProfileDocument.h"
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
  // One entry, found in one pass over the file, holding nothing else.
  std::optional<Bytes> Find(std::string_view app, std::string_view key) const;

  // Under the writers' lock, reads the profile, lets change edit it, and
  // writes it back when change returns true, every line it did not change
  // as it was. Returns what change returned. Throws ProfileError (and
  // whatever change throws).
  bool Update(const std::function<bool(ProfileDocument &)> &change);

 private:
  std::string m_path;
};

}  // namespace pm::profile
