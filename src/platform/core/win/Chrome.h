// How the window system's own windows look: the frame's sizing border, the
// title bar, the system-menu button and the minimized frame's icon. All of
// the core's drawing is here, in window coordinates of the presentation
// space given.
#pragma once

#include <string_view>

#include "core/gfx/PresentationSpace.h"
#include "os2def.h"

namespace pm::chrome {

void DrawFrame(PresentationSpace &ps, LONG cx, LONG cy, LONG border);
// The title in the system font, centred; cut at the bar's ends.
void DrawTitleBar(PresentationSpace &ps, LONG cx, LONG cy, std::string_view title);
void DrawSysMenuButton(PresentationSpace &ps, LONG cx, LONG cy);
// FIXME: The program's icon resource, once resources load.
void DrawIcon(PresentationSpace &ps, LONG cx, LONG cy);

}  // namespace pm::chrome
