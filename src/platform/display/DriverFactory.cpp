// SPDX-License-Identifier: MIT
#include "display/DriverFactory.h"

#include <string>

#include "display/DisplayError.h"

namespace pm {

std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env) {
  const auto named = env("PM_DISPLAY");
  // An installed program started where there is no display (an ssh session
  // without X) says so rather than run an empty desktop nobody sees.
  if (!named && !env("DISPLAY")) {
    throw DisplayError(
        "DISPLAY: not set; start Zoomlet on an X desktop (or over ssh -X), or set PM_DISPLAY=headless for the "
        "headless desktop");
  }
  const std::string display = named ? *named : "x11";
  if (display == "headless") return MakeHeadlessDriver(env);
  if (display == "x11") return MakeX11Driver(env);
  throw DisplayError("PM_DISPLAY: \"" + display + "\" is not x11 or headless");
}

}  // namespace pm
