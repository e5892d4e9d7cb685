// SPDX-License-Identifier: MIT
// The profile file's text: "[application]" section lines, "key=hex" lines,
// ";" comments. Reading is forgiving: a line that cannot be read is skipped
// and counted, so a damaged file still yields every entry it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/profile/Profile.h"

namespace pm::profile {

// Comfortably holds a line of the largest entry under the longest name.
inline constexpr std::size_t kMaxLineBytes = 256 * 1024;

struct ParsedProfile {
  Profile profile;
  std::size_t skippedLines = 0;
};

ParsedProfile ParseProfile(std::string_view text);
std::string FormatProfile(const Profile &profile);

}  // namespace pm::profile
