// SPDX-License-Identifier: MIT
// pmini: the user profile from the command line, so that a user can inspect
// a program's settings or reset them ("pmini delete Zoomlet").
//
// Names are given and shown as the profile file spells them (%XX stands for a
// byte), so what "pmini list" prints can be typed back and no control
// character of a name ever reaches the terminal.
#include <iostream>
#include <string_view>
#include <vector>

#include "core/profile/ProfilePath.h"
#include "pmini_command.h"

int main(int argc, char **argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return RunPmini(args, pm::profile::ProfilePath(), std::cout, std::cerr);
}
