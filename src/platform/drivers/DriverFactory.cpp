/*
 * Picks the display driver from the environment lookup: PM_DISPLAY decides when it is set,
 * otherwise a set DISPLAY leads to x11 and its absence to headless, whose settings are read before
 * the driver is built.
 */
#include "drivers/DriverFactory.h"

#include <string>

#include "drivers/DisplayError.h"
#include "drivers/headless/HeadlessConfig.h"
#include "drivers/headless/HeadlessDriver.h"
#include "drivers/x11/MakeX11Driver.h"

namespace pm {

std::unique_ptr<DisplayDriver> MakeDisplayDriver(const EnvLookup &env) {
  const auto named = env("PM_DISPLAY");
  const std::string display = named ? *named : env("DISPLAY") ? "x11" : "headless";
  if (display == "headless") return std::make_unique<HeadlessDriver>(HeadlessConfig::FromEnvironment(env));
  if (display == "x11") return MakeX11Driver(env);
  throw DisplayError("PM_DISPLAY: \"" + display + "\" is not x11 or headless");
}

}  // namespace pm
