// SPDX-License-Identifier: MIT
#include "core/gpi/PsText.h"

#include "core/gpi/ColorTable.h"
#include "gfx/Rect.h"

namespace pm::look {

void DrawText(PresentationSpace &ps, std::string_view text, POINTL baseline, Pixel color, const RECTL &clip,
              text::Tildes tildes) {
  Surface *target = ps.Target();
  if (!target || text.empty()) return;
  // The clip and the pen come in window coordinates, while the space's clip rectangles and the
  // surface do not, so the origin is added to both: with origin (100, 50), a baseline of (5, 3)
  // becomes (105, 53).
  const POINTL o = ps.Origin();
  const RECTL inSurface{clip.xLeft + o.x, clip.yBottom + o.y, clip.xRight + o.x, clip.yTop + o.y};
  const POINTL pen{baseline.x + o.x, baseline.y + o.y};
  const text::Font font = text::SystemFont();
  // The text is drawn again for each piece of the clip, from the same pen, so the pieces join up.
  for (const RECTL &r : ps.Clip()) {
    const RECTL part = RectIntersection(r, inSurface);
    if (!RectEmpty(part)) font.Draw(*target, text, pen, color, part, tildes);
  }
}

Pixel Rgb(LONG colorIndex) { return RgbFromColorIndex(colorIndex).value_or(0); }

}  // namespace pm::look
