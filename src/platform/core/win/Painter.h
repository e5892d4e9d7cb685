// SPDX-License-Identifier: MIT
// Update regions, WM_PAINT and presentation spaces.
//
// A window's update region says what of it needs painting; the loop turns
// the first non-empty one it finds (topmost window first, a parent before
// its children) into WM_PAINT. WinBeginPaint takes the region over as the
// clip of a presentation space, so whatever is invalidated during the paint
// waits for the next WM_PAINT, and the region is valid from then on. When a
// paint or a window presentation space ends, the part drawn is presented to
// the driver.
//
// Presentation spaces are recycled: the steady paint loop (begin, copy from
// the screen, lines, end) allocates nothing. A stretched copy from another
// surface waits in a CopyBatch for the grid drawn over it; DrawHeld() draws it.
#pragma once

#include <memory>
#include <vector>

#include "core/gpi/PresentationSpace.h"
#include "core/win/CopyBatch.h"
#include "core/win/HandleTable.h"
#include "core/win/LiveView.h"
#include "core/win/WindowTree.h"
#include "display/DisplayDriver.h"
#include "gfx/Region.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

struct PsRecord {
  enum class Kind { Window, Paint, Screen };
  Kind kind = Kind::Window;
  HWND hwnd = 0;
  PresentationSpace ps;
  // A window's own space lent to a paint: EndPaint gives it back.
  bool lentToPaint = false;
  POINTL band{0, 0};  // the top-level's band when the space was aimed at it
};

class Painter {
 public:
  // Screen reads into the live view's window are told to `live`.
  Painter(WindowTree &tree, DisplayDriver &driver, LiveView &live);

  // `rect` in window coordinates, null for the whole window. Windows that
  // are not showing collect nothing.
  void Invalidate(Window &w, const RECTL *rect, bool includeChildren);
  void Validate(Window &w, const RECTL *rect, bool includeChildren);
  Window *NextToPaint();

  // `hps` 0: a space of the window system's; else the window's own space
  // from GetPS, clipped for the paint and handed back by EndPaint.
  HPS BeginPaint(Window &w, HPS hps, RECTL *paintBounds);
  HPS BeginPaint(Window &w, RECTL *paintBounds) { return BeginPaint(w, 0, paintBounds); }
  bool EndPaint(HPS hps);
  HPS GetPS(Window &w);
  HPS GetScreenPS();
  bool ReleasePS(HPS hps);

  // The record behind a handle whose window (if it has one) still exists
  // and still draws into the same surface; null otherwise.
  PsRecord *Resolve(HPS hps);
  // GpiBitBlt: ROP_SRCCOPY, 3 points (unscaled) or 4 (stretched).
  bool BitBlt(PsRecord &target, PsRecord &source, LONG count, const POINTL *aptl, LONG rop);
  // GpiLine: joins the held copy's grid when it can.
  bool Line(PsRecord &rec, POINTL to);
  // Draws the held copy, if any; every entry point but the grid's calls it.
  bool DrawHeld() { return m_batch.Draw(); }

 private:
  HPS Allocate(PsRecord::Kind kind, HWND hwnd);
  void Recycle(HPS hps);
  // The part of `w` that can be drawn, in surface coordinates, into `out`.
  void ClipToVisible(const Window &w, Region &out) const;
  void AimAt(PsRecord &rec, Window &w);
  // Takes the update region over as the clip, leaving the window valid.
  void ClipToUpdate(PsRecord &rec, Window &w, RECTL *paintBounds);
  void Present(PsRecord &rec);
  // A copy from another surface is held for its grid; one onto the space's
  // own target, or one that would fail, runs at once.
  bool Stretch(PsRecord &target, const Surface &src, const RECTL &srcRect, const RECTL &dstRect);
  Window *FirstToPaint(Window &parent);

  WindowTree &m_tree;
  DisplayDriver &m_driver;
  LiveView &m_live;
  HandleTable<PsRecord> m_spaces{HandleKind::PresentationSpace};
  std::vector<std::unique_ptr<PsRecord>> m_spare;
  Surface m_screenCopy;  // the screen pixels a copy reads, reused
  CopyBatch m_batch;
};

}  // namespace pm
