// SPDX-License-Identifier: MIT
#include "display/DriverFactory.h"

#include "drivers/x11/X11Driver.h"

namespace pm {

// Builds the driver from settings looked up through `env`; the caller owns it.
std::unique_ptr<DisplayDriver> MakeX11Driver(const EnvLookup &env) {
  return std::make_unique<x11::X11Driver>(x11::X11Config::FromEnvironment(env));
}

}  // namespace pm
