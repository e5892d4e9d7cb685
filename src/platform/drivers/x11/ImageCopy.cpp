// SPDX-License-Identifier: MIT
#include "drivers/x11/ImageCopy.h"

#include <bit>
#include <cstring>

namespace pm::x11 {

namespace {

// Converts pixels between surfaces and images row by row, in one of three ways: a straight memory
// copy when both the words and the colour layout match, a word at a time when only the colours
// need converting, and byte by byte through GetPixel and PutPixel for other layouts. Bounds are
// not checked here, so the rectangles passed in must lie inside both sides.
constexpr bool kHostMsbFirst = std::endian::native == std::endian::big;

bool Words(const Image &image) { return image.format.bitsPerPixel == 32 && image.format.msbFirst == kHostMsbFirst; }

char *RowOf(const Image &image, int y) { return image.data + static_cast<std::ptrdiff_t>(y) * image.bytesPerLine; }

// Surface rows follow each other without padding, so the step is the width in pixels; an image
// row's step is bytesPerLine, padding included.
Pixel *SurfaceRow(Surface &s, int yFromTop) { return s.Data() + static_cast<std::ptrdiff_t>(yFromTop) * s.Width(); }

const Pixel *SurfaceRow(const Surface &s, int yFromTop) {
  return s.Data() + static_cast<std::ptrdiff_t>(yFromTop) * s.Width();
}

}  // namespace

std::uint32_t GetPixel(const Image &image, int x, int y) {
  const int bytes = image.format.bitsPerPixel / 8;
  const auto *p = reinterpret_cast<const unsigned char *>(RowOf(image, y) + static_cast<std::ptrdiff_t>(x) * bytes);
  std::uint32_t pixel = 0;
  for (int i = 0; i < bytes; ++i) {
    // At 16 bits the bytes 12 34 read as 0x1234 with the most significant first (shifts 8, 0), and
    // as 0x3412 otherwise (shifts 0, 8).
    const unsigned shift = static_cast<unsigned>(image.format.msbFirst ? (bytes - 1 - i) * 8 : i * 8);
    pixel |= static_cast<std::uint32_t>(p[i]) << shift;
  }
  return pixel;
}

void PutPixel(Image &image, int x, int y, std::uint32_t pixel) {
  const int bytes = image.format.bitsPerPixel / 8;
  auto *p = reinterpret_cast<unsigned char *>(RowOf(image, y) + static_cast<std::ptrdiff_t>(x) * bytes);
  for (int i = 0; i < bytes; ++i) {
    const unsigned shift = static_cast<unsigned>(image.format.msbFirst ? (bytes - 1 - i) * 8 : i * 8);
    // The cast keeps the low eight bits: at 24 bits, least significant first, 0x112233 is stored
    // as 33 22 11.
    p[i] = static_cast<unsigned char>(pixel >> shift);
  }
}

void CopyToImage(const Surface &surface, const XRect &part, Image &image, const PixelFormat &format) {
  const auto bytes = static_cast<std::size_t>(part.width) * sizeof(Pixel);
  for (int y = part.y; y < part.y + part.height; ++y) {
    const Pixel *in = SurfaceRow(surface, y) + part.x;
    // The step of 4 bytes a pixel suits the two word branches, the only ones that use `out`;
    // PutPixel works out its own place.
    char *out = RowOf(image, y) + static_cast<std::ptrdiff_t>(part.x) * 4;
    if (Words(image) && format.Plain()) {
      std::memcpy(out, in, bytes);
    } else if (Words(image)) {
      for (int i = 0; i < part.width; ++i) {
        const std::uint32_t pixel = format.FromRgb(in[i]);
        std::memcpy(out + static_cast<std::ptrdiff_t>(i) * 4, &pixel, 4);
      }
    } else {
      for (int i = 0; i < part.width; ++i) PutPixel(image, part.x + i, y, format.FromRgb(in[i]));
    }
  }
}

void CopyFromImage(const Image &image, const PixelFormat &format, Surface &out, int x, int y) {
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
        // Going through memcpy reads the word without asking the char buffer for a word's
        // alignment.
        std::memcpy(&pixel, in + static_cast<std::ptrdiff_t>(i) * 4, 4);
        dst[i] = format.ToRgb(pixel);
      }
    } else {
      for (int i = 0; i < image.width; ++i) dst[i] = format.ToRgb(GetPixel(image, i, row));
    }
  }
}

}  // namespace pm::x11
