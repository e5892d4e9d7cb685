// SPDX-License-Identifier: MIT
// The headless desktop's screen: a wallpaper with the visible top-level
// windows composed over it, bottom to top.
//
// Each window keeps its own copy of the pixels the runtime presented, so
// the screen never holds a pointer into a surface the runtime may resize.
// A window shows its copy with the copy's lower-left at the window's point
// the runtime names (its lower-left, or the band of a window larger than
// twice the screen), cut to the window's rectangle; where the copy does not
// reach (a window just made larger, not yet presented) it shows black. Nothing
// is composed ahead of time: Read() builds just the rectangle asked for.
#pragma once

#include <vector>

#include "display/DisplayDriver.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

class HeadlessScreen {
 public:
  // The wallpaper's size is the screen's.
  explicit HeadlessScreen(Surface wallpaper);

  LONG Width() const { return m_wallpaper.Width(); }
  LONG Height() const { return m_wallpaper.Height(); }

  // A new window goes on top, hidden. Unknown ids are ignored throughout.
  void Add(SurfaceId id);
  void Remove(SurfaceId id);
  // The copy's lower-left is the window's point `pictureAt`; where that
  // moves, the copy moves with it, as the runtime's surface did.
  void Configure(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt);
  // Directly above `below`; 0 puts it at the bottom.
  void Restack(SurfaceId id, SurfaceId below);
  void Present(SurfaceId id, const Surface &surface, const RECTL &damaged);

  // Bottom to top.
  std::vector<SurfaceId> StackingOrder() const;
  // `rect` as the user sees it, into `out`; outside the screen is black.
  // Throws std::length_error for a side beyond 2^31 - 1.
  void Read(const RECTL &rect, Surface &out) const;

 private:
  struct Window {
    SurfaceId id = 0;
    RECTL rect{0, 0, 0, 0};
    bool visible = false;
    POINTL pictureAt{0, 0};
    Surface pixels;
  };
  std::vector<Window>::iterator Find(SurfaceId id);

  Surface m_wallpaper;
  std::vector<Window> m_stack;  // bottom first
};

}  // namespace pm
