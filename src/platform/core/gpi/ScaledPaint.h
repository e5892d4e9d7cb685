// SPDX-License-Identifier: MIT
// The shell's own windows drawn larger on a screen of many dots an inch
// (display/UiScale.h): laid out and drawn at their own size, then shown at
// a whole multiple of it, each pixel a square block, so that they look
// the same at every scale, only larger.
#pragma once

#include <functional>

#include "core/gpi/PresentationSpace.h"
#include "os2def.h"

namespace pm::look {

// Runs `paint` on a window `cx` by `cy` at scale 1 and puts the result into
// `ps` (of the window `scale` times as large).
void PaintScaled(PresentationSpace &ps, LONG scale, LONG cx, LONG cy,
                 const std::function<void(PresentationSpace &)> &paint);

// A rectangle or point of the scale-1 window in the larger one, and back.
RECTL ScaleUp(const RECTL &r, LONG scale);
POINTL ScaleDown(POINTL pt, LONG scale);

}  // namespace pm::look
