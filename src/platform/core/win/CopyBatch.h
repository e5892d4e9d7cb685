// SPDX-License-Identifier: MIT
// A stretched copy held back until something could see its target, so that
// the one-pixel grid a program draws over it right after (the magnifier's
// crosshatch: whole-width rows, whole-height columns, one colour) is
// written with the copy, row by row, instead of each vertical line walking
// every row of the surface again.
//
// The painter holds at most one. Every entry point draws it before it
// runs, except the three a grid is drawn with (GpiSetColor, GpiMove,
// GpiLine), so nothing can read, change or free the target or the source
// while the copy waits. A line the batch cannot take draws it first, and
// is drawn as always: the pixels are those of the copy followed by the
// lines, whatever the program draws.
#pragma once

#include <vector>

#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

class PresentationSpace;

class CopyBatch {
 public:
  // Holds the copy of `srcRect` of `src` onto `dstRect` (window
  // coordinates of `ps`); an earlier copy must have been drawn.
  void Hold(PresentationSpace &ps, const Surface &src, const RECTL &srcRect, const RECTL &dstRect);
  bool Holds(const PresentationSpace &ps) const { return m_ps == &ps; }
  bool Empty() const { return m_ps == nullptr; }

  // A line from the space's current position to `to`, taken into the grid,
  // or drawn at once where it misses the copy's target; the position moves
  // to `to`. False, with nothing done, for a line that is neither.
  bool TakeLine(POINTL to);

  // Draws the copy and its grid; false if the copy failed.
  bool Draw();

 private:
  PresentationSpace *m_ps = nullptr;
  const Surface *m_src = nullptr;
  RECTL m_srcRect{}, m_dstRect{};
  RECTL m_target{};  // dstRect in the surface's coordinates
  Pixel m_color = 0;
  std::vector<LONG> m_rows, m_columns;
};

}  // namespace pm
