// SPDX-License-Identifier: MIT
#include "drivers/portal/BlockCopy.h"

#include <cstring>

namespace pm::portal {

namespace {

// The frame's 32 bits as they lie in memory, little-endian.
std::uint32_t Load(const std::uint8_t *p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint32_t Pixel(std::uint32_t v, bool rgb) {
  if (!rgb) return v & 0x00FFFFFFu;
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

}  // namespace

void CopyBlock(const Frame &frame, const StreamPlace &place, const Rect &block, std::uint32_t *out) {
  if (frame.data == nullptr || frame.stride < std::size_t(frame.width) * 4) return;
  const StreamPlace fit(place.OnRoot(), frame.width, frame.height);
  if (!fit.Usable()) return;
  const Rect part = Intersect(block, fit.OnRoot());
  if (part.Empty()) return;
  const auto outWidth = static_cast<std::size_t>(block.width);
  const bool sameSize = frame.width == fit.OnRoot().width && frame.height == fit.OnRoot().height;
  for (int y = part.y; y < part.y + part.height; ++y) {
    const std::uint8_t *row = frame.data + static_cast<std::size_t>(fit.FrameY(y)) * frame.stride;
    std::uint32_t *to = out + static_cast<std::size_t>(y - block.y) * outWidth + (part.x - block.x);
    if (sameSize) {
      const std::uint8_t *from = row + static_cast<std::size_t>(fit.FrameX(part.x)) * 4;
      for (int i = 0; i < part.width; ++i) to[i] = Pixel(Load(from + std::size_t(i) * 4), frame.rgb);
      continue;
    }
    for (int x = part.x; x < part.x + part.width; ++x) {
      *to++ = Pixel(Load(row + static_cast<std::size_t>(fit.FrameX(x)) * 4), frame.rgb);
    }
  }
}

}  // namespace pm::portal
