// SPDX-License-Identifier: MIT
#include "core/win/TopLevelSurface.h"

#include <utility>

#include "gfx/Stretch.h"

namespace pm {

namespace {
constexpr Pixel kUnpainted = 0x000000;
}

TopLevelSurface::TopLevelSurface(SurfaceId id, LONG cx, LONG cy, std::pmr::memory_resource *memory)
    : m_id(id), m_pixels(memory), m_spare(memory) {
  m_pixels.Resize(cx, cy);
  m_pixels.Fill(kUnpainted);
}

void TopLevelSurface::Resize(LONG cx, LONG cy) {
  if (cx == m_pixels.Width() && cy == m_pixels.Height()) return;
  std::swap(m_pixels, m_spare);
  m_pixels.Resize(cx, cy);
  m_pixels.Fill(kUnpainted);
  const RECTL all = m_pixels.Bounds();
  raster::CopyRect(m_pixels, {&all, 1}, {0, 0}, m_spare, m_spare.Bounds());
}

}  // namespace pm
