// SPDX-License-Identifier: MIT
// Icons kept as text a person can read and edit: 32 lines of 32 characters,
// the top line first, one character a pixel:
//
//   '#' black    'o' white    '.' transparent    'x' inverts what is under it
//
// An icon source file holds such a picture and its hot spot:
//
//   ; comment lines start with a semicolon; blank lines are ignored
//   hotspot 16 16        (x, y from the lower-left pixel, each 0 to 31)
//   ...32 picture lines...
#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

#include "core/resource/Icon.h"

namespace pm::resource {

class IconPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using IconPicture = std::array<std::string_view, Icon::kSize>;

// Throws IconPictureError naming the line at fault.
Icon IconFromPicture(const IconPicture &rows, POINTL hotspot);
Icon IconFromSource(std::string_view source);

}  // namespace pm::resource
