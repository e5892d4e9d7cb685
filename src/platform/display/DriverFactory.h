// SPDX-License-Identifier: MIT
// Chooses the display: PM_DISPLAY=headless or x11; when it is unset, x11 if
// DISPLAY is set, else none (a DisplayError that says how to get one).
#pragma once

#include <memory>

#include "display/DisplayDriver.h"
#include "display/Environment.h"

namespace pm {

// Throws DisplayError for a display that cannot be used.
std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env = ProcessEnvironment());

// Each driver defines its own maker, so that the seam includes no driver
// and the x11 one brings no Xlib header along. Both throw DisplayError
// naming the setting that cannot be used.
std::unique_ptr<DisplayDriver> MakeHeadlessDriver(const EnvLookup &env);
std::unique_ptr<DisplayDriver> MakeX11Driver(const EnvLookup &env);

}  // namespace pm
