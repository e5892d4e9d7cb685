// SPDX-License-Identifier: MIT
// An image in the server's layout for its depth (ZPixmap): what X's image
// requests send and fill. Its pixels belong to someone else: an image
// buffer, a shared segment, a surface of the runtime.
#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>

#include "drivers/x11/XConnection.h"

namespace pm::x11 {

struct Image {
  int width = 0;
  int height = 0;
  ImageFormat format;
  int bytesPerLine = 0;
  char *data = nullptr;
  xcb_shm_seg_t shmseg = 0;  // the segment that holds the pixels, 0: none
  std::uint32_t offset = 0;  // where they start in it

  // A header for `width` x `height` pixels of `format`, rows padded as the
  // server pads them; no pixels yet.
  static Image Of(const ImageFormat &format, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    const auto bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitsPerPixel);
    const auto pad = static_cast<std::size_t>(format.scanlinePad);
    image.bytesPerLine = static_cast<int>((bits + pad - 1) / pad * pad / 8);
    return image;
  }
  std::size_t Bytes() const { return static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height); }
};

}  // namespace pm::x11
