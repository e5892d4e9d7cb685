// SPDX-License-Identifier: MIT
// The profile file's text: "[application]" section lines, "key=hex" lines,
// ";" comments. Reading is forgiving: a line that cannot be read is skipped
// and counted, so a damaged file still yields every entry it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/profile/Profile.h"
#include "core/profile/ProfileLines.h"

namespace pm::profile {

struct ParsedProfile {
  Profile profile;
  std::size_t skippedLines = 0;
};

ParsedProfile ParseProfile(std::string_view text);
std::string FormatProfile(const Profile &profile);
// The comment a new profile starts with.
std::string_view ProfileHeader();

}  // namespace pm::profile
