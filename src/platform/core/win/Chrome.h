// SPDX-License-Identifier: MIT
// How the window system's own windows look: the frame's sizing border, the
// title bar and the minimized frame's icon, in window coordinates of the
// presentation space given. Menus draw themselves (core/menu).
#pragma once

#include <string_view>

#include "core/gpi/PresentationSpace.h"
#include "core/resource/Icon.h"
#include "os2def.h"

namespace pm::chrome {

void DrawFrame(PresentationSpace &ps, LONG cx, LONG cy, LONG border);
// The title in the system font, centred; cut at the bar's ends.
void DrawTitleBar(PresentationSpace &ps, LONG cx, LONG cy, std::string_view title);
// A minimized frame: its icon, centred, on the frame's grey.
void DrawIcon(PresentationSpace &ps, LONG cx, LONG cy, const resource::Icon &icon);
// The same icon alone on a surface of its size.
void PaintIcon(Surface &out, const resource::Icon &icon);

}  // namespace pm::chrome
