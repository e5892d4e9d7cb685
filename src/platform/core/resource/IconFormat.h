// SPDX-License-Identifier: MIT
// The platform's icon file layout, 288 bytes, every field little-endian:
//
//   0  USHORT usType     'I','C'
//   2  ULONG  cbSize     288
//   6  SHORT  xHotspot, yHotspot
//  10  ULONG  offBits    32, where the rows begin
//  14  ULONG  cbFix      12, the size of the bitmap header that starts here
//  18  USHORT cx, cy     32 and 64: the XOR image and the AND mask, 32 rows each
//  22  USHORT cPlanes    1
//  24  USHORT cBitCount  1
//  26  colour table      two 3-byte entries (blue, green, red), black then white
//  32  rows              4 bytes each, bottom row first, leftmost pixel in the
//                        top bit; 32 rows of XOR image, then 32 of AND mask
//
// AND 0 draws colour XOR (0 black, 1 white); AND 1 leaves the pixel under the
// icon alone (XOR 0) or inverts it (XOR 1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "core/resource/Icon.h"

namespace pm::resource {

inline constexpr std::size_t kIconFileSize = 288;

enum class IconError {
  Truncated,
  TooLong,
  WrongType,
  WrongSizeField,
  BitsOutside,
  WrongHeaderSize,
  WrongDimensions,
  WrongPlanes,
  WrongBitCount,
};

const char *Describe(IconError error);

using IconFile = std::array<std::uint8_t, kIconFileSize>;

// The colour table is not consulted: the layout is two-colour by definition.
std::variant<Icon, IconError> DecodeIcon(std::span<const std::uint8_t> data);
IconFile EncodeIcon(const Icon &icon);

}  // namespace pm::resource
