// SPDX-License-Identifier: MIT
// The pixels of one top-level window and its descendants, and the driver's
// name for them. They cover the whole window, or, for a window larger than
// any picture of it can be, the band of it the screen shows (Origin: where
// the pixels' lower-left lies in the window). A resize or a move of the band
// keeps what the old pixels showed of the window, so only the parts newly
// covered need painting.
#pragma once

#include "display/DisplayDriver.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

class TopLevelSurface {
 public:
  // The pixels come from `memory` (DisplayDriver::PixelMemory).
  TopLevelSurface(SurfaceId id, LONG cx, LONG cy, std::pmr::memory_resource *memory);

  SurfaceId Id() const { return m_id; }
  Surface &Pixels() { return m_pixels; }
  const Surface &Pixels() const { return m_pixels; }
  POINTL Origin() const { return m_origin; }
  // The part of the window the pixels cover, in window coordinates.
  RECTL Band() const;
  // Covers `band` (window coordinates) from now on.
  void Place(const RECTL &band);

 private:
  SurfaceId m_id;
  Surface m_pixels;
  Surface m_spare;  // the old picture during a resize; keeps its allocation
  POINTL m_origin{0, 0};
};

}  // namespace pm
