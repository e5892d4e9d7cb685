// SPDX-License-Identifier: MIT
// A presentation space: where and how GPI calls draw.
//
// It draws into a target Surface it does not own, at a window's place in
// that surface: window coordinates (0, 0) are the window's lower-left pixel,
// `origin` in the surface. The clip region is in surface coordinates and is
// the whole surface until the core narrows it. The current colour is a
// CLR_* index (CLR_DEFAULT, black, at first) and the current position
// starts at (0, 0). Each Gpi* entry point finds the space for its handle and
// calls one method here.
//
// Coordinates, window or origin, are limited to +-raster::kCoordinateLimit;
// an operation given one beyond it does nothing and reports failure.
#pragma once

#include "gfx/Region.h"
#include "gfx/Stretch.h"
#include "gfx/Surface.h"
#include "os2def.h"
#include "pmgpi.h"

namespace pm {

class PresentationSpace {
 public:
  PresentationSpace() = default;
  // Throws std::out_of_range for an origin beyond the coordinate limit.
  explicit PresentationSpace(Surface *target, POINTL origin = {0, 0});

  // Also resets the clip to the whole new target.
  void SetTarget(Surface *target);
  Surface *Target() const { return m_target; }
  bool SetOrigin(POINTL originInSurface);
  POINTL Origin() const { return m_origin; }
  void SetClip(const Region &clipInSurface) { m_clip = clipInSurface; }
  const Region &Clip() const { return m_clip; }

  // False, keeping the colour, for an index the colour table lacks.
  bool SetColor(LONG colorIndex);
  LONG Color() const { return m_color; }

  bool Move(POINTL pt);
  POINTL Position() const { return m_position; }
  // From the current position to `to`, both ends drawn, in the current
  // colour; `to` becomes the current position.
  bool Line(POINTL to);

  // GpiBitBlt with ROP_SRCCOPY: `srcRect` in the source surface's
  // coordinates onto `dstRect` in window coordinates (see Stretch.h). The
  // source may be this space's own target. A grid (in the target surface's
  // coordinates) is drawn with the copy.
  bool StretchFrom(const Surface &src, const RECTL &srcRect, const RECTL &dstRect, const raster::Grid &grid = {});

  // The core's own drawing (frames, borders), in window coordinates.
  bool FillRect(const RECTL &rect, Pixel rgb);

 private:
  bool ToSurface(const RECTL &rect, RECTL &out) const;

  Surface *m_target = nullptr;
  POINTL m_origin{0, 0};
  Region m_clip;
  LONG m_color = CLR_DEFAULT;
  POINTL m_position{0, 0};
  Surface m_scratch;        // the source, when copying a surface onto itself
  raster::ColumnMap m_map;  // kept, so repeated copies allocate nothing
};

}  // namespace pm
