// SPDX-License-Identifier: MIT
#include "drivers/x11/ImageCopy.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace pm::x11 {

namespace {

constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

bool Words(const XImage &image) { return image.bits_per_pixel == 32 && image.byte_order == kHostOrder; }

char *RowOf(const XImage &image, int y) { return image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line; }

Pixel *SurfaceRow(Surface &s, int yFromTop) { return s.Data() + static_cast<std::ptrdiff_t>(yFromTop) * s.Width(); }

const Pixel *SurfaceRow(const Surface &s, int yFromTop) {
  return s.Data() + static_cast<std::ptrdiff_t>(yFromTop) * s.Width();
}

}  // namespace

void CopyToImage(const Surface &surface, const XRect &part, XImage &image, const PixelFormat &format) {
  const auto bytes = static_cast<std::size_t>(part.width) * sizeof(Pixel);
  for (int y = part.y; y < part.y + part.height; ++y) {
    const Pixel *in = SurfaceRow(surface, y) + part.x;
    char *out = RowOf(image, y) + static_cast<std::ptrdiff_t>(part.x) * 4;
    if (Words(image) && format.Plain()) {
      std::memcpy(out, in, bytes);
    } else if (Words(image)) {
      for (int i = 0; i < part.width; ++i) {
        const std::uint32_t pixel = format.FromRgb(in[i]);
        std::memcpy(out + static_cast<std::ptrdiff_t>(i) * 4, &pixel, 4);
      }
    } else {
      for (int i = 0; i < part.width; ++i) XPutPixel(&image, part.x + i, y, format.FromRgb(in[i]));
    }
  }
}

void CopyFromImage(const XImage &image, const PixelFormat &format, Surface &out, int x, int y) {
  const auto bytes = static_cast<std::size_t>(image.width) * sizeof(Pixel);
  for (int row = 0; row < image.height; ++row) {
    const char *in = RowOf(image, row);
    Pixel *dst = SurfaceRow(out, y + row) + x;
    if (Words(image) && format.Plain()) {
      std::memcpy(dst, in, bytes);
      for (int i = 0; i < image.width; ++i) dst[i] &= 0xFFFFFF;  // depth 32 carries alpha
    } else if (Words(image)) {
      for (int i = 0; i < image.width; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, in + static_cast<std::ptrdiff_t>(i) * 4, 4);
        dst[i] = format.ToRgb(pixel);
      }
    } else {
      XImage &source = const_cast<XImage &>(image);  // XGetPixel takes a non-const image
      for (int i = 0; i < image.width; ++i) {
        dst[i] = format.ToRgb(static_cast<std::uint32_t>(XGetPixel(&source, i, row)));
      }
    }
  }
}

}  // namespace pm::x11
