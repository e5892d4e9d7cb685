// SPDX-License-Identifier: MIT
// A 32-bit pixel buffer, the thing every window of the runtime draws into
// and every driver shows.
//
// Pixels are 0x00RRGGBB. The API speaks the platform's coordinates (origin
// at the lower-left, y up), while memory holds the top row first with no
// padding, so a PNG row or an X image line is a straight copy of Data().
// Resizing keeps the allocation: a scratch surface reused every frame
// allocates only when it grows beyond anything it held before. The pixels
// come from a memory resource: the heap, or the display's own memory for
// the surfaces it shows (memory the X server shares), so that showing them
// needs no copy. A copy of a surface always lives on the heap.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "os2def.h"

namespace pm {

using Pixel = std::uint32_t;

class Surface {
 public:
  Surface() = default;
  // Empty, its pixels to come from `memory` (which must outlive it).
  explicit Surface(std::pmr::memory_resource *memory) : m_pixels(memory) {}
  // Throws std::invalid_argument for a negative size.
  Surface(LONG width, LONG height, Pixel fill = 0);

  LONG Width() const { return m_width; }
  LONG Height() const { return m_height; }
  RECTL Bounds() const { return {0, 0, m_width, m_height}; }
  bool Empty() const { return m_width == 0 || m_height == 0; }

  // The picture is not kept: pixels hold whatever was there until drawn.
  // Throws std::invalid_argument for a negative size.
  void Resize(LONG width, LONG height);
  // Pixels the buffer can hold without allocating.
  std::size_t Capacity() const { return m_pixels.capacity(); }

  void Fill(Pixel color);

  // Single-pixel access for tests and the odd probe; outside the surface a
  // read gives black and a write does nothing.
  Pixel At(LONG x, LONG y) const;
  void Set(LONG x, LONG y, Pixel color);

  // Row y counted from the bottom; its Width() pixels run left to right.
  Pixel *Row(LONG y) { return m_pixels.data() + RowOffset(y); }
  const Pixel *Row(LONG y) const { return m_pixels.data() + RowOffset(y); }

  // Top row first, Width() pixels per row.
  Pixel *Data() { return m_pixels.data(); }
  const Pixel *Data() const { return m_pixels.data(); }

 private:
  std::size_t RowOffset(LONG y) const {
    assert(y >= 0 && y < m_height);
    return static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_width);
  }

  LONG m_width = 0;
  LONG m_height = 0;
  std::pmr::vector<Pixel> m_pixels;  // a copy's pixels are on the heap, whatever this one's are
};

}  // namespace pm
