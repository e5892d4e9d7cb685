// SPDX-License-Identifier: MIT
// An image header over a runtime surface whose pixels already live in a
// shared segment (SharedPixels): the server puts or gets them in place.
// Only for the plain layout at depth 24, where the surface's 0x00RRGGBB
// words are exactly the server's pixels; anything else copies.
#pragma once

#include <optional>

#include "drivers/x11/Image.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/SharedPixels.h"
#include "drivers/x11/XConnection.h"
#include "gfx/Surface.h"

namespace pm::x11 {

class SharedView {
 public:
  SharedView(XConnection &x, const PixelFormat &format, SharedPixels &memory)
      : m_x(x), m_format(format), m_memory(memory) {}

  // Aims at `surface`; false when its memory cannot be used in place.
  // `changed` tells whether it aimed elsewhere before.
  bool Aim(const Surface &surface, bool *changed = nullptr);
  // The image last aimed at, while its memory still belongs to it.
  const Image *Current() const;

 private:
  XConnection &m_x;
  const PixelFormat &m_format;
  SharedPixels &m_memory;
  std::optional<Image> m_image;
};

}  // namespace pm::x11
