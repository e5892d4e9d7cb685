// The x11 display for the driver factory, without bringing Xlib along.
#pragma once

#include <memory>

#include "drivers/DisplayDriver.h"
#include "drivers/Environment.h"

namespace pm {

// Throws DisplayError naming DISPLAY (or PM_X11_NOSHM) when it cannot start.
std::unique_ptr<DisplayDriver> MakeX11Driver(const EnvLookup &env);

}  // namespace pm
