// SPDX-License-Identifier: MIT
// PNG files to and from surfaces: screenshots out, wallpapers in.
//
// Any PNG libpng reads comes in as 8-bit RGB (palettes expanded, grey made
// RGB, 16-bit scaled down, alpha dropped); files go out as 8-bit RGB. Every
// failure, from a missing file to a truncated one, is a PngError whose
// one-line message starts with the file's name.
#pragma once

#include <stdexcept>
#include <string>

#include "gfx/Surface.h"

namespace pm {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger images are refused rather than allocated.
inline constexpr LONG kMaxPngSide = 16384;

// Reads the picture's upper-left part, at most maxWidth by maxHeight: memory
// follows what is kept, not what the header claims.
void ReadPng(const std::string &path, Surface &out, LONG maxWidth = kMaxPngSide, LONG maxHeight = kMaxPngSide);
// A file that could not be written whole is removed.
void WritePng(const Surface &surface, const std::string &path);

}  // namespace pm
