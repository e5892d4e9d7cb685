// SPDX-License-Identifier: MIT
// What a window manager's frame adds around a window it frames anyway
// (twm's, fvwm's, awesome's title bar and border): as it publishes it
// (_NET_FRAME_EXTENTS), or as the frame it reparented the window into shows
// it. The part of a monitor left to windows is less that, so that the whole
// frame, the manager's part too, stays inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "drivers/x11/XRect.h"

namespace pm::x11 {

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameExtents &) const = default;
};

// No frame is wider than this on a side: a larger number is a lie.
inline constexpr int kLargestExtent = 256;

// _NET_FRAME_EXTENTS' four numbers (left, right, top, bottom); nullopt for
// any other count or a side past kLargestExtent.
std::optional<FrameExtents> ExtentsFromWords(std::span<const std::uint32_t> words);
// The frame `outer` (on the root, its border's outer corner and its whole
// size) around the window's inside `inside`; nullopt when it does not hold
// it or a side is past kLargestExtent.
std::optional<FrameExtents> ExtentsOfFrame(const XRect &outer, const XRect &inside);
// `area` less a frame's extents: where a window's inside may lie so that its
// frame lies in `area`. An area the frame would not fit is kept whole.
XRect Inside(const XRect &area, const FrameExtents &e);
// Where `window` goes to lie wholly in the area (of `areas`) it overlaps
// most, moved no further than it must: nullopt when it lies in it already,
// does not fit it, or overlaps none.
std::optional<XPos> KeptIn(const XRect &window, std::span<const XRect> areas);

}  // namespace pm::x11
