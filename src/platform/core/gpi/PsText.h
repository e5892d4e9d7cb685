// SPDX-License-Identifier: MIT
// Text in the system font through a presentation space: the shell's own
// windows (title bars, menus, message boxes, icon titles) draw their words
// with it, in window coordinates, cut to the space's clip.
#pragma once

#include <string_view>

#include "core/gpi/PresentationSpace.h"
#include "core/text/Font.h"
#include "os2def.h"

namespace pm::look {

// The pen starts at `baseline`; nothing is drawn outside `clip` (window
// coordinates, right and top edges out) or the space's own clip.
void DrawText(PresentationSpace &ps, std::string_view text, POINTL baseline, Pixel color, const RECTL &clip,
              text::Tildes tildes = text::Tildes::Literal);

// The colour of a CLR_* index of the default table (black for one it lacks).
Pixel Rgb(LONG colorIndex);

}  // namespace pm::look
