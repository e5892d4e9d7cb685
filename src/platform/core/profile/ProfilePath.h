// SPDX-License-Identifier: MIT
// Where the user profile lives: $PM_PROFILE when set and not empty, else
// $XDG_CONFIG_HOME/pm/os2.ini, else ~/.config/pm/os2.ini. The home folder is
// $HOME when that is an absolute path, else the user's own; a relative one
// is ignored, as every XDG variable's is.
#pragma once

#include <string>
#include <functional>

namespace pm::profile {

// Looks a variable up; nullptr when it is not set. Tests pass their own.
using Environment = std::function<const char *(const char *name)>;

std::string ProfilePath(const Environment &environment);
// From the process environment.
std::string ProfilePath();

// The line that says a relative HOME is ignored; empty when it is not.
std::string IgnoredHome(const Environment &environment);
std::string IgnoredHome();

// Throws ProfileError when `path` (a file to write, and the folders to make
// for it) is in a home folder (but the root) that belongs to another user
// than the effective one: root with a user's HOME (sudo -E) would leave
// files there that the user's own programs cannot replace.
void RequireOwnHome(const std::string &path, const Environment &environment);
void RequireOwnHome(const std::string &path);

}  // namespace pm::profile
