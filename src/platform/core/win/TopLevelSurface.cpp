#include "core/win/TopLevelSurface.h"

#include <utility>

#include "core/gfx/Stretch.h"

namespace pm {

namespace {
constexpr Pixel kUnpainted = 0x000000;
}

TopLevelSurface::TopLevelSurface(SurfaceId id, LONG cx, LONG cy) : m_id(id), m_pixels(cx, cy, kUnpainted) {}

void TopLevelSurface::Resize(LONG cx, LONG cy) {
  if (cx == m_pixels.Width() && cy == m_pixels.Height()) return;
  std::swap(m_pixels, m_spare);
  m_pixels.Resize(cx, cy);
  m_pixels.Fill(kUnpainted);
  const RECTL all = m_pixels.Bounds();
  raster::CopyRect(m_pixels, {&all, 1}, {0, 0}, m_spare, m_spare.Bounds());
}

}  // namespace pm
