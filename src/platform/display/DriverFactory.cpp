// SPDX-License-Identifier: MIT
#include "display/DriverFactory.h"

#include <string>

#include "display/DisplayError.h"

namespace pm {

std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env) {
  const auto named = env("PM_DISPLAY");
  const std::string display = named ? *named : env("DISPLAY") ? "x11" : "headless";
  if (display == "headless") return MakeHeadlessDriver(env);
  if (display == "x11") return MakeX11Driver(env);
  throw DisplayError("PM_DISPLAY: \"" + display + "\" is not x11 or headless");
}

}  // namespace pm
