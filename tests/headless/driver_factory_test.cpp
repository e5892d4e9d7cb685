// SPDX-License-Identifier: MIT
#include "display/DriverFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/DisplayError.h"
#include "drivers/headless/HeadlessDriver.h"
#include "support.h"

namespace pm {
namespace {

using headless_test::Env;

// Runs MakeDisplayDriver with settings from a map and checks which driver or error comes out.
// PM_DISPLAY decides first; without it a usable DISPLAY is needed, and the headless desktop is not
// chosen on its own. Error texts are compared whole, so rewording one means changing it here too.
TEST(DriverFactory, ChoosesTheDisplayFromTheEnvironment) {
  const std::string kNoDisplay =
      "DISPLAY: not set; start Zoomlet on an X desktop (or over ssh -X), or set PM_DISPLAY=headless for the headless "
      "desktop";
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;  // "headless" or the error
  };
  // An empty variable counts as unset, and PM_HEADLESS_SCREEN alone does not select headless. In
  // the PM_X11_NOSHM case the display could not be opened either, yet the bad setting is what gets
  // reported, so settings are checked before the connection.
  const std::vector<Case> cases = {
      {{}, kNoDisplay},
      {{{"DISPLAY", ""}}, kNoDisplay},
      {{{"PM_DISPLAY", ""}, {"DISPLAY", ""}}, kNoDisplay},
      {{{"PM_HEADLESS_SCREEN", "320x200"}}, kNoDisplay},
      {{{"PM_DISPLAY", "headless"}}, "headless"},
      {{{"PM_DISPLAY", "headless"}, {"DISPLAY", ":0"}}, "headless"},
      {{{"DISPLAY", ":65000"}}, "DISPLAY: cannot open display \":65000\""},
      {{{"PM_DISPLAY", "x11"}}, "DISPLAY: not set, and the x11 display needs it"},
      {{{"PM_DISPLAY", "x11"}, {"DISPLAY", ":65000"}, {"PM_X11_NOSHM", "yes"}}, "PM_X11_NOSHM: \"yes\" is not 0 or 1"},
      {{{"PM_DISPLAY", "wayland"}}, "PM_DISPLAY: \"wayland\" is not x11 or headless"},
      {{{"PM_DISPLAY", "headless"}, {"PM_HEADLESS_SCREEN", "big"}}, "PM_HEADLESS_SCREEN: \"big\" is not WIDTHxHEIGHT"},
  };
  for (const Case &c : cases) {
    std::string got;
    try {
      const auto driver = MakeDisplayDriver(Env(c.env));
      // The factory returns a general driver, so the cast finds out its real type.
      got = dynamic_cast<HeadlessDriver *>(driver.get()) ? "headless" : "another driver";
    } catch (const DisplayError &e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DriverFactory, TheHeadlessDriverGetsItsSettings) {
  const auto driver = MakeDisplayDriver(Env({{"PM_DISPLAY", "headless"}, {"PM_HEADLESS_SCREEN", "320x200"}}));
  EXPECT_EQ(driver->ScreenWidth(), 320);
  EXPECT_EQ(driver->ScreenHeight(), 200);
}

}  // namespace
}  // namespace pm
