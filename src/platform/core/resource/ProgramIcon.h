// SPDX-License-Identifier: MIT
// The icon a frame shows for its program.
#pragma once

#include "core/resource/Icon.h"
#include "os2def.h"

namespace pm::resource {

// The module's RT_POINTER resource `id`, or the default icon when that is
// missing or not an icon.
Icon ProgramIcon(HMODULE module, USHORT id);

}  // namespace pm::resource
