// SPDX-License-Identifier: MIT
// How names and data are spelled in the profile file (and by pmini).
//
// Data is lowercase hexadecimal, two digits a byte. A name is written as it
// is, except that "%XX" (two uppercase hex digits) stands for each byte that
// would break a line's structure or a terminal: % [ ] = ; every control
// character (C0, DEL, and C1 as UTF-8), blanks at either end, and every byte
// that is not part of valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/profile/Profile.h"

namespace pm::profile {

std::string EscapeName(std::string_view name);
// nullopt when a % is not followed by two hex digits (either case).
std::optional<std::string> UnescapeName(std::string_view text);

std::string ToHex(const Bytes &data);
// Either case; nullopt for an odd number of digits or a non-hex character.
std::optional<Bytes> FromHex(std::string_view text);

}  // namespace pm::profile
