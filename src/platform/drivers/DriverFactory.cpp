#include "drivers/DriverFactory.h"

#include <string>

#include "drivers/DisplayError.h"
#include "drivers/headless/HeadlessConfig.h"
#include "drivers/headless/HeadlessDriver.h"

namespace pm {

std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env) {
  const auto named = env("PM_DISPLAY");
  const std::string display = named ? *named : env("DISPLAY") ? "x11" : "headless";
  if (display == "headless") return std::make_unique<HeadlessDriver>(HeadlessConfig::FromEnvironment(env));
  if (display == "x11") throw DisplayError("x11 display driver not built");
  throw DisplayError("PM_DISPLAY: \"" + display + "\" is not x11 or headless");
}

}  // namespace pm
