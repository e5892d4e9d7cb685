// Chooses the display: PM_DISPLAY=headless or x11; when it is unset, x11 if
// DISPLAY is set, else the headless desktop.
#pragma once

#include <memory>

#include "drivers/DisplayDriver.h"
#include "drivers/Environment.h"

namespace pm {

// Throws DisplayError for a display that cannot be used.
std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env = ProcessEnvironment());

}  // namespace pm
