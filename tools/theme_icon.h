// SPDX-License-Identifier: MIT
// What the theme icons (icon_png, icon_svg) share: Zoomlet's packed icon
// read back, and the colour each of its pixels has off the screen, where
// inverting has no meaning (drawn black) and transparent stays transparent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/resource/Icon.h"

namespace theme_icon {

using Rgba = std::array<std::uint8_t, 4>;

// Throws std::runtime_error when the file cannot be read or is no icon.
pm::resource::Icon ReadIcon(const char *path);

// Nullopt for a transparent pixel.
std::optional<Rgba> ColourOf(pm::resource::IconPixel p);

// The picture's pixel that the centre of pixel `i` (0 at the top or the
// left) of a `size`-pixel icon falls on: nearest-neighbour scaling. At a
// multiple of 32 every picture pixel is a square block; at 16 each second
// one (1, 3, ... 31) is kept; at 24 each fourth from 1 (1, 5, ... 29) is
// left out; at 48 each second one (1, 3, ... 31) is doubled.
constexpr int Source(int i, int size) { return (2 * i + 1) * pm::resource::Icon::kSize / (2 * size); }

}  // namespace theme_icon
