// SPDX-License-Identifier: MIT
#include "core/win/CopyBatch.h"

#include <algorithm>

#include "core/gpi/ColorTable.h"
#include "core/gpi/PresentationSpace.h"
#include "gfx/Raster.h"
#include "gfx/Stretch.h"

namespace pm {

// Keeps the addresses of the space and the source, not copies, so both must stay alive until Draw.
// The old colour may stay: it counts only once a row or column is held.
void CopyBatch::Hold(PresentationSpace &ps, const Surface &src, const RECTL &srcRect, const RECTL &dstRect) {
  m_ps = &ps;
  m_src = &src;
  m_srcRect = srcRect;
  m_dstRect = dstRect;
  const POINTL o = ps.Origin();
  m_target = {dstRect.xLeft + o.x, dstRect.yBottom + o.y, dstRect.xRight + o.x, dstRect.yTop + o.y};
  m_rows.clear();
  m_columns.clear();
}

bool CopyBatch::TakeLine(POINTL to) {
  if (!m_ps || !m_ps->Target() || !raster::WithinCoordinateLimit(to)) return false;
  const auto rgb = RgbFromColorIndex(m_ps->Color());
  if (!rgb) return false;
  // The first line held sets the colour for the whole grid; after that a line in another colour is
  // refused.
  const bool someGrid = !m_rows.empty() || !m_columns.empty();
  if (someGrid && *rgb != m_color) return false;

  const POINTL o = m_ps->Origin();
  const POINTL a{m_ps->Position().x + o.x, m_ps->Position().y + o.y};
  const POINTL b{to.x + o.x, to.y + o.y};
  const RECTL &t = m_target;
  Surface &surface = *m_ps->Target();
  const auto clip = m_ps->Clip().Rects();
  const auto draw = [&](POINTL from, POINTL end) { raster::DrawLine(surface, clip, from, end, *rgb); };

  // Across: the part inside the target joins the grid, the ends beyond it
  // are drawn now (the copy never writes there).
  const bool across = a.y == b.y;
  // A slanted line is refused even where it misses the target. A single point counts as a row.
  if (!across && a.x != b.x) return false;
  const LONG at = across ? a.y : a.x;
  const LONG lo = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
  const LONG hi = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
  const LONG atLo = across ? t.yBottom : t.xLeft, atHi = across ? t.yTop : t.xRight;
  const LONG spanLo = across ? t.xLeft : t.yBottom, spanHi = across ? t.xRight : t.yTop;
  const auto point = [&](LONG along) { return across ? POINTL{along, at} : POINTL{at, along}; };
  // Line ends are inclusive, while the target's right and top are not. With a target from x 10 to
  // 20, a row from 5 to 25 is held, and 5 to 9 and 20 to 25 are drawn now.
  if (at < atLo || at >= atHi || hi < spanLo || lo >= spanHi) {
    draw(a, b);
  } else if (lo <= spanLo && hi >= spanHi - 1) {
    (across ? m_rows : m_columns).push_back(at);
    m_color = *rgb;
    if (lo < spanLo) draw(point(lo), point(spanLo - 1));
    if (hi >= spanHi) draw(point(spanHi), point(hi));
  } else {
    // The line stops partway across the target, and nothing has been drawn or moved yet.
    return false;
  }
  m_ps->Move(to);
  return true;
}

bool CopyBatch::Draw() {
  if (!m_ps) return true;
  PresentationSpace &ps = *m_ps;
  // Cleared before the copy runs, so the batch is empty even if that fails, and a second Draw
  // returns true.
  m_ps = nullptr;
  std::sort(m_rows.begin(), m_rows.end());
  std::sort(m_columns.begin(), m_columns.end());
  return ps.StretchFrom(*m_src, m_srcRect, m_dstRect, {m_color, m_rows, m_columns});
}

}  // namespace pm
