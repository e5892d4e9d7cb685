// SPDX-License-Identifier: MIT
#include "core/profile/ProfilePath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/profile/PathText.h"
#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

// Works out the profile's path from environment variables, falling back to the user database for
// the home folder, and guards against writing into another user's home. Each public function takes
// a look-up function, and its short overload passes the process environment. FindHome is shared by
// the path choice and the guard, so both mean the same home; only HomeFolder turns a missing one
// into an error.
std::string Variable(const Environment &environment, const char *name) {
  const char *value = environment(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string UserHome() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no suggestion, hence the fixed size.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd *found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return {};
  // pw_dir points into buffer, so it is copied into the returned string before buffer goes.
  return found->pw_dir;
}

// Empty when there is none.
std::string FindHome(const Environment &environment) {
  if (std::string home = Variable(environment, "HOME"); !home.empty() && home.front() == '/') return home;
  return UserHome();
}

std::string HomeFolder(const Environment &environment) {
  std::string home = FindHome(environment);
  if (home.empty())
    throw ProfileError("~/.config/pm/os2.ini", "no home folder (HOME is not an absolute path and the user has none)");
  return home;
}

// Resolves symbolic links and dots; empty when the path does not exist or cannot be resolved.
// realpath allocates the result with malloc, so it is released with free.
std::string RealPath(const std::string &path) {
  struct Freer {
    void operator()(char *p) const { std::free(p); }
  };
  const std::unique_ptr<char, Freer> resolved(::realpath(path.c_str(), nullptr));
  return resolved ? std::string(resolved.get()) : std::string();
}

Environment Process() {
  return [](const char *name) -> const char * { return std::getenv(name); };
}

}  // namespace

std::string ProfilePath(const Environment &environment) {
  // Taken as it stands, even when relative, unlike the two variables below.
  if (std::string path = Variable(environment, "PM_PROFILE"); !path.empty()) return path;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
  // directory rules say: it would make the profile follow the current folder.
  const std::string config = Variable(environment, "XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return JoinPath(config, "pm/os2.ini");
  return JoinPath(HomeFolder(environment), ".config/pm/os2.ini");
}

std::string ProfilePath() { return ProfilePath(Process()); }

std::string IgnoredHome(const Environment &environment) {
  const std::string home = Variable(environment, "HOME");
  // An unset and an empty HOME look the same here, and neither is reported.
  if (home.empty() || home.front() == '/') return {};
  return "HOME: \"" + home + "\" is not an absolute path, so it is ignored";
}

std::string IgnoredHome() { return IgnoredHome(Process()); }

void RequireOwnHome(const std::string &path, const Environment &environment) {
  // FindHome rather than HomeFolder: without a home there is nothing to guard, so this must not
  // throw.
  const std::string home = RealPath(FindHome(environment));
  struct stat status {};
  if (home.empty() || home == "/" || ::stat(home.c_str(), &status) != 0 || status.st_uid == ::geteuid()) return;
  // Saved now because the loop below reuses status.
  const uid_t owner = status.st_uid;
  // What would be made is made below the nearest folder that is there.
  std::string folder = ParentOf(path).empty() ? "." : ParentOf(path);
  // For /home/a/.config/pm with neither folder made yet, this climbs to /home/a. It stops at "/"
  // or "." at the latest.
  while (::stat(folder.c_str(), &status) != 0 && folder != "/" && folder != ".")
    folder = ParentOf(folder).empty() ? "." : ParentOf(folder);
  const std::string there = RealPath(folder);
  // Both sides are resolved, so a link into the home is caught. The added slash keeps /home/ab
  // from passing for a folder inside /home/a.
  if (there != home && !there.starts_with(home + "/")) return;
  throw ProfileError(path, "in the home folder " + home + " of another user (uid " + std::to_string(owner) +
                               "), so nothing is written there and settings are not saved");
}

void RequireOwnHome(const std::string &path) { RequireOwnHome(path, Process()); }

}  // namespace pm::profile
