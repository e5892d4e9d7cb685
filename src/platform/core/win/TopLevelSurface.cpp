// SPDX-License-Identifier: MIT
#include "core/win/TopLevelSurface.h"

#include <utility>

#include "gfx/Stretch.h"

namespace pm {

namespace {
// Holds a top-level window's pixels and, when their size or band changes, swaps them into a spare
// surface, clears the new ones and copies back what both bands share.
constexpr Pixel kUnpainted = 0x000000;
}

TopLevelSurface::TopLevelSurface(SurfaceId id, LONG cx, LONG cy, std::pmr::memory_resource *memory)
    : m_id(id), m_pixels(memory), m_spare(memory) {
  m_pixels.Resize(cx, cy);
  m_pixels.Fill(kUnpainted);
}

RECTL TopLevelSurface::Band() const {
  return {m_origin.x, m_origin.y, m_origin.x + m_pixels.Width(), m_origin.y + m_pixels.Height()};
}

void TopLevelSurface::Place(const RECTL &band) {
  const POINTL origin{band.xLeft, band.yBottom};
  const LONG cx = band.xRight - band.xLeft, cy = band.yTop - band.yBottom;
  if (cx == m_pixels.Width() && cy == m_pixels.Height() && origin.x == m_origin.x && origin.y == m_origin.y) return;
  std::swap(m_pixels, m_spare);
  m_pixels.Resize(cx, cy);
  m_pixels.Fill(kUnpainted);
  // Both bands lie inside one window, whose sides fit a SHORT.
  const POINTL to{m_origin.x - origin.x, m_origin.y - origin.y};
  // The shift above needs the old origin, so this assignment follows it. Moving the origin from x
  // 0 to 100 gives -100: old column 150 lands in column 50.
  m_origin = origin;
  const RECTL all = m_pixels.Bounds();
  raster::CopyRect(m_pixels, {&all, 1}, to, m_spare, m_spare.Bounds());
}

}  // namespace pm
