// SPDX-License-Identifier: MIT
// The one error type of the profile store: a single line naming the file and
// what is wrong with it, fit to show a user as it is.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace pm::profile {

class ProfileError : public std::runtime_error {
 public:
  ProfileError(const std::string &path, std::string_view problem)
      : std::runtime_error(path + ": " + std::string(problem)) {}

  // "<path>: <action>: <reason from errno>".
  static ProfileError FromErrno(const std::string &path, std::string_view action, int error) {
    return ProfileError(path, std::string(action) + ": " + std::generic_category().message(error));
  }
};

}  // namespace pm::profile
