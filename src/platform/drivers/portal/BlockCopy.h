// SPDX-License-Identifier: MIT
// A block of the root out of a stream's frame, as the view needs it: only
// the block is copied, straight from the frame's memory, never the frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drivers/portal/StreamPlace.h"

namespace pm::portal {

// A frame as the stream hands it: 32-bit pixels, `stride` bytes a row (at
// least width * 4), in memory B, G, R, x (BGRx, BGRA) or R, G, B, x.
struct Frame {
  const std::uint8_t *data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  bool rgb = false;  // R first
};

// The part of the root block `block` that `place` shows, from `frame`, into
// `out`: block.width by block.height pixels of 0x00RRGGBB, the top row
// first. What the stream does not show is left as it is.
void CopyBlock(const Frame &frame, const StreamPlace &place, const Rect &block, std::uint32_t *out);

}  // namespace pm::portal
