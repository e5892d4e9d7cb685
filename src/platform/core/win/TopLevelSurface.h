// SPDX-License-Identifier: MIT
// The pixels of one top-level window and its descendants, and the driver's
// name for them. A resize keeps the picture anchored at the lower-left, as
// window contents are, so only newly exposed parts need painting.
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
  void Resize(LONG cx, LONG cy);

 private:
  SurfaceId m_id;
  Surface m_pixels;
  Surface m_spare;  // the old picture during a resize; keeps its allocation
};

}  // namespace pm
