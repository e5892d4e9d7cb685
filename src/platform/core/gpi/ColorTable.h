// SPDX-License-Identifier: MIT
// The default colour table: CLR_* indices to RGB, on a white background
// with black as the neutral (foreground) colour.
#pragma once

#include <optional>

#include "gfx/Surface.h"
#include "os2def.h"

namespace pm {

// CLR_DEFAULT resolves as a foreground colour (CLR_NEUTRAL). nullopt for an
// index the table does not have.
std::optional<Pixel> RgbFromColorIndex(LONG index);

}  // namespace pm
