// SPDX-License-Identifier: MIT
#include "core/gpi/PresentationSpace.h"

#include <cstdint>
#include <stdexcept>

#include "core/gpi/ColorTable.h"
#include "gfx/Raster.h"
#include "gfx/Rect.h"
#include "gfx/Stretch.h"

namespace pm {

// Turns drawing calls in window coordinates into raster calls on a borrowed surface, adding the
// origin to window coordinates and passing the clip's rectangles along. Setters check a value
// before storing it, so drawing relies on the stored origin, position and colour without checking
// them again. Without a target, drawing calls return false.
PresentationSpace::PresentationSpace(Surface *target, POINTL origin) {
  SetTarget(target);
  if (!SetOrigin(origin)) throw std::out_of_range("presentation space origin beyond the coordinate limit");
}

void PresentationSpace::SetTarget(Surface *target) {
  m_target = target;
  // A null target leaves an empty clip. A clip set earlier is lost either way, so narrow it after
  // this call.
  m_clip = target ? Region(target->Bounds()) : Region();
}

bool PresentationSpace::SetOrigin(POINTL originInSurface) {
  if (!raster::WithinCoordinateLimit(originInSurface)) return false;
  m_origin = originInSurface;
  return true;
}

bool PresentationSpace::SetColor(LONG colorIndex) {
  if (!RgbFromColorIndex(colorIndex)) return false;
  m_color = colorIndex;
  return true;
}

bool PresentationSpace::Move(POINTL pt) {
  if (!raster::WithinCoordinateLimit(pt)) return false;
  m_position = pt;
  return true;
}

bool PresentationSpace::Line(POINTL to) {
  if (!m_target || !raster::WithinCoordinateLimit(to)) return false;
  const POINTL a{m_position.x + m_origin.x, m_position.y + m_origin.y};
  const POINTL b{to.x + m_origin.x, to.y + m_origin.y};
  // The dereference holds because SetColor stores only indices the table resolves, and the initial
  // CLR_DEFAULT resolves too. A failed draw leaves the position unmoved.
  if (!raster::DrawLine(*m_target, m_clip.Rects(), a, b, *RgbFromColorIndex(m_color))) return false;
  m_position = to;
  return true;
}

bool PresentationSpace::ToSurface(const RECTL &rect, RECTL &out) const {
  if (!raster::WithinCoordinateLimit({rect.xLeft, rect.yBottom}) ||
      !raster::WithinCoordinateLimit({rect.xRight, rect.yTop})) {
    return false;
  }
  out = {rect.xLeft + m_origin.x, rect.yBottom + m_origin.y, rect.xRight + m_origin.x, rect.yTop + m_origin.y};
  return true;
}

bool PresentationSpace::StretchFrom(const Surface &src, const RECTL &srcRect, const RECTL &dstRect,
                                    const raster::Grid &grid) {
  RECTL to;
  if (!m_target || !ToSurface(dstRect, to)) return false;
  // Another surface can be read directly; within one surface, writing could overwrite pixels still
  // to be read.
  if (&src != m_target) {
    raster::Stretch(*m_target, m_clip.Rects(), to, src, srcRect, grid, &m_map);
    return true;
  }
  // Onto itself: copy the part of the source that exists, then stretch from
  // the copy, shifted so every source pixel keeps its place in the mapping.
  const RECTL inside = RectIntersection(srcRect, src.Bounds());
  if (RectEmpty(inside)) {
    m_scratch.Resize(0, 0);
  } else {
    m_scratch.Resize(static_cast<LONG>(RectWidth(inside)), static_cast<LONG>(RectHeight(inside)));
    const RECTL all = m_scratch.Bounds();
    raster::CopyRect(m_scratch, {&all, 1}, {0, 0}, src, inside);
  }
  const LONG dx = RectEmpty(inside) ? 0 : inside.xLeft;
  const LONG dy = RectEmpty(inside) ? 0 : inside.yBottom;
  // Source columns 10 to 20 of a 16-wide surface leave 6 columns in the scratch; dx is 10, so the
  // shifted range is 0 to 10 and its last 4 still fall outside. srcRect has no limit check here,
  // hence the 64-bit subtraction.
  const RECTL shifted{
      static_cast<LONG>(std::int64_t{srcRect.xLeft} - dx), static_cast<LONG>(std::int64_t{srcRect.yBottom} - dy),
      static_cast<LONG>(std::int64_t{srcRect.xRight} - dx), static_cast<LONG>(std::int64_t{srcRect.yTop} - dy)};
  raster::Stretch(*m_target, m_clip.Rects(), to, m_scratch, shifted, grid, &m_map);
  return true;
}

bool PresentationSpace::FillRect(const RECTL &rect, Pixel rgb) {
  RECTL r;
  if (!m_target || !ToSurface(rect, r)) return false;
  raster::FillRect(*m_target, m_clip.Rects(), r, rgb);
  return true;
}

}  // namespace pm
