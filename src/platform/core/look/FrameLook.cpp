/*
 * Fills a minimized frame with pale gray and draws the program's icon centred over it. The fill
 * goes through the presentation space, but the icon goes straight to the surface, so the origin
 * and the space's clip are applied by hand.
 */
#include "core/look/FrameLook.h"

#include <algorithm>

#include "core/look/PsText.h"
#include "core/resource/icon_draw.h"
#include "pmgpi.h"

namespace pm::look {

void DrawMinimizedFrame(PresentationSpace &ps, LONG cx, LONG cy, const resource::Icon &icon) {
  ps.FillRect({0, 0, cx, cy}, Rgb(CLR_PALEGRAY));
  Surface *target = ps.Target();
  if (!target) return;
  const POINTL o = ps.Origin();
  // A frame smaller than the icon gives a negative offset here, and the cut to `frame` below keeps
  // the icon inside.
  const POINTL at{o.x + (cx - resource::Icon::kSize) / 2, o.y + (cy - resource::Icon::kSize) / 2};
  const RECTL frame{o.x, o.y, o.x + cx, o.y + cy};
  for (const RECTL &r : ps.Clip()) {
    const RECTL part{std::max(r.xLeft, frame.xLeft), std::max(r.yBottom, frame.yBottom), std::min(r.xRight, frame.xRight),
                     std::min(r.yTop, frame.yTop)};
    if (part.xLeft < part.xRight && part.yBottom < part.yTop) resource::DrawIcon(*target, icon, at, part);
  }
}

}  // namespace pm::look
