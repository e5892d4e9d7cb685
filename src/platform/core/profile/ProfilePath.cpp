// SPDX-License-Identifier: MIT
#include "core/profile/ProfilePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/profile/PathText.h"
#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

// An unset variable and an empty one both come back as an empty string, so callers need a single
// test.
std::string Variable(const Environment &environment, const char *name) {
  const char *value = environment(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder(const Environment &environment) {
  if (std::string home = Variable(environment, "HOME"); !home.empty()) return home;
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fallback size.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd *found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry and reports that only through a null
  // found, so both are tested before pw_dir is read.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] == '\0')
    throw ProfileError("~/.config/pm/os2.ini", "no home folder (HOME is not set and the user has none)");
  // pw_dir points into buffer, so the text must be copied into the returned string before buffer
  // goes away.
  return found->pw_dir;
}

}  // namespace

std::string ProfilePath(const Environment &environment) {
  if (std::string path = Variable(environment, "PM_PROFILE"); !path.empty()) return path;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
  // directory rules say: it would make the profile follow the current folder.
  const std::string config = Variable(environment, "XDG_CONFIG_HOME");
  // The empty test must come first, since front() on an empty string is undefined.
  if (!config.empty() && config.front() == '/') return JoinPath(config, "pm/os2.ini");
  return JoinPath(HomeFolder(environment), ".config/pm/os2.ini");
}

std::string ProfilePath() {
  return ProfilePath([](const char *name) -> const char * { return std::getenv(name); });
}

}  // namespace pm::profile
