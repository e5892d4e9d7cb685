// SPDX-License-Identifier: MIT
// Where the user profile lives: $PM_PROFILE when set and not empty, else
// $XDG_CONFIG_HOME/pm/os2.ini, else ~/.config/pm/os2.ini.
#pragma once

#include <string>
#include <functional>

namespace pm::profile {

// Looks a variable up; nullptr when it is not set. Tests pass their own.
using Environment = std::function<const char *(const char *name)>;

std::string ProfilePath(const Environment &environment);
// From the process environment.
std::string ProfilePath();

}  // namespace pm::profile
