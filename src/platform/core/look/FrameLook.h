// The face of a minimized frame: the program's icon.
#pragma once

#include "core/gfx/PresentationSpace.h"
#include "core/resource/icon.h"
#include "os2def.h"

namespace pm::look {

// The icon centred on the frame's own square.
void DrawMinimizedFrame(PresentationSpace &ps, LONG cx, LONG cy, const resource::Icon &icon);

}  // namespace pm::look
