// SPDX-License-Identifier: MIT
#include "gfx/Surface.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gfx/Rect.h"

namespace pm {

namespace {

// Zero is a valid size and gives no pixels. Both factors are widened before multiplying, so the
// product is not computed in LONG.
std::size_t PixelCount(LONG width, LONG height) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("surface size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is negative");
  }
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

Surface::Surface(LONG width, LONG height, Pixel fill)
    : m_width(width), m_height(height), m_pixels(PixelCount(width, height), fill) {}

void Surface::Resize(LONG width, LONG height) {
  // vector::resize never gives capacity back, which is the point here.
  m_pixels.resize(PixelCount(width, height));
  // Set only after the buffer has its new size, so if that throws, the old dimensions still match
  // the pixels.
  m_width = width;
  m_height = height;
}

void Surface::Fill(Pixel color) { std::fill(m_pixels.begin(), m_pixels.end(), color); }

Pixel Surface::At(LONG x, LONG y) const {
  // Row() does not check x: one past the right edge would address the next row down.
  if (!RectContains(Bounds(), {x, y})) return 0;
  return Row(y)[x];
}

void Surface::Set(LONG x, LONG y, Pixel color) {
  if (!RectContains(Bounds(), {x, y})) return;
  Row(y)[x] = color;
}

}  // namespace pm
