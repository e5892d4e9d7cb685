// SPDX-License-Identifier: MIT
#include "drivers/headless/HeadlessConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/DisplayError.h"
#include "gfx/Rect.h"
#include "support.h"
#include "temp_dir.h"

namespace pm {
namespace {

using headless_test::Env;

// Checks that HeadlessConfig::FromEnvironment turns PM_HEADLESS_ variables into a config, falls
// back to defaults for unset ones and throws DisplayError for values it refuses. The variables for
// each call are built with Env. The table tests fold both outcomes into one string, either the
// parsed values or a text for the failure, so a single comparison per row covers accepted and
// refused input.
TEST(HeadlessConfig, DefaultsWhenNothingIsSet) {
  const HeadlessConfig config = HeadlessConfig::FromEnvironment(Env({}));
  EXPECT_EQ(config.width, 1024);
  EXPECT_EQ(config.height, 768);
  EXPECT_EQ(config.wallpaper, "");
  EXPECT_EQ(config.input, "");
  EXPECT_EQ(config.shots, ".");
}

TEST(HeadlessConfig, ReadsEverySetting) {
  // The shots setting must name an existing folder or FromEnvironment throws, hence a real
  // temporary one. The wallpaper and input paths are only stored at this stage, so neither file
  // has to exist.
  test_support::TempDir dir;
  const HeadlessConfig config = HeadlessConfig::FromEnvironment(Env({{"PM_HEADLESS_SCREEN", "640x480"},
                                                                     {"PM_HEADLESS_WALLPAPER", "/w.png"},
                                                                     {"PM_HEADLESS_INPUT", "/in.txt"},
                                                                     {"PM_HEADLESS_SHOTS", dir.Path().string()}}));
  EXPECT_EQ(config.width, 640);
  EXPECT_EQ(config.height, 480);
  EXPECT_EQ(config.wallpaper, "/w.png");
  EXPECT_EQ(config.input, "/in.txt");
  EXPECT_EQ(config.shots, dir.Path().string());
}

TEST(HeadlessConfig, ScreenSizes) {
  // The second string is the size read back or the whole error message. Leading zeros are accepted
  // and read as decimal, so 0800x0600 gives 800x600. A side too long for the number type, such as
  // 99999999999, gets the message about the form, while 0 and 16385 parse and then fail the range
  // check.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1x1", "1x1"},
      {"16384x16384", "16384x16384"},
      {"0800x0600", "800x600"},
      {"12x", "PM_HEADLESS_SCREEN: \"12x\" is not WIDTHxHEIGHT"},
      {"x12", "PM_HEADLESS_SCREEN: \"x12\" is not WIDTHxHEIGHT"},
      {"640", "PM_HEADLESS_SCREEN: \"640\" is not WIDTHxHEIGHT"},
      {"640X480", "PM_HEADLESS_SCREEN: \"640X480\" is not WIDTHxHEIGHT"},
      {"640 x 480", "PM_HEADLESS_SCREEN: \"640 x 480\" is not WIDTHxHEIGHT"},
      {"+640x480", "PM_HEADLESS_SCREEN: \"+640x480\" is not WIDTHxHEIGHT"},
      {"640x-480", "PM_HEADLESS_SCREEN: \"640x-480\" is not WIDTHxHEIGHT"},
      {"1x2x3", "PM_HEADLESS_SCREEN: \"1x2x3\" is not WIDTHxHEIGHT"},
      {"99999999999x5", "PM_HEADLESS_SCREEN: \"99999999999x5\" is not WIDTHxHEIGHT"},
      {"0x480", "PM_HEADLESS_SCREEN: \"0x480\" is not WIDTHxHEIGHT with sides from 1 to 16384"},
      {"640x16385", "PM_HEADLESS_SCREEN: \"640x16385\" is not WIDTHxHEIGHT with sides from 1 to 16384"},
  };
  for (const auto &[value, expected] : cases) {
    std::string got;
    try {
      const HeadlessConfig c = HeadlessConfig::FromEnvironment(Env({{"PM_HEADLESS_SCREEN", value}}));
      got = std::to_string(c.width) + "x" + std::to_string(c.height);
    } catch (const DisplayError &e) {
      got = e.what();
    }
    EXPECT_EQ(got, expected) << value;
  }
}

// On a 640 x 480 screen; the work area as left, bottom, right, top.
TEST(HeadlessConfig, Struts) {
  // The value is ordered left, right, top, bottom, but the result is left, bottom, right, top with
  // y counted upwards. For 10,20,30,40 the right edge is 640 - 20 = 620, the bottom 40 and the top
  // 480 - 30 = 450. Struts of 320 and 320 use up the whole width, so they are refused, while 479
  // at the top still leaves one row.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0,0,0,0", "0,0,640,480"},
      {"0,0,0,24", "0,24,640,480"},
      {"10,20,30,40", "10,40,620,450"},
      {"639,0,0,0", "639,0,640,480"},
      {"0,0,479,0", "0,0,640,1"},
      {"320,320,0,0", "bad"},
      {"0,0,240,240", "bad"},
      {"640,0,0,0", "bad"},
      {"0,0,0", "bad"},
      {"0,0,0,0,0", "bad"},
      {"0,0,0,", "bad"},
      {",0,0,0", "bad"},
      {"0,-1,0,0", "bad"},
      {"0, 0,0,0", "bad"},
      {"0,0,0,99999999999", "bad"},
  };
  for (const auto &[value, expected] : cases) {
    std::string got;
    try {
      const HeadlessConfig c =
          HeadlessConfig::FromEnvironment(Env({{"PM_HEADLESS_SCREEN", "640x480"}, {"PM_HEADLESS_STRUTS", value}}));
      const RECTL &w = c.workArea;
      got = std::to_string(w.xLeft) + "," + std::to_string(w.yBottom) + "," + std::to_string(w.xRight) + "," +
            std::to_string(w.yTop);
    } catch (const DisplayError &e) {
      // The full message is checked here, which lets the table say just "bad".
      EXPECT_EQ(std::string(e.what()), "PM_HEADLESS_STRUTS: \"" + value +
                                           "\" is not LEFT,RIGHT,TOP,BOTTOM leaving some of the screen to windows");
      got = "bad";
    }
    EXPECT_EQ(got, expected) << value;
  }
  EXPECT_TRUE(RectEmpty(HeadlessConfig::FromEnvironment(Env({})).workArea)) << "unset: the whole screen";
}

TEST(HeadlessConfig, TheShotsFolderMustBeAFolder) {
  test_support::TempDir dir;
  // An existing path is not enough: a plain file must be refused just like a missing one.
  test_support::WriteFile(dir / "file", "x");
  for (const std::string &path : {(dir / "missing").string(), (dir / "file").string()}) {
    try {
      HeadlessConfig::FromEnvironment(Env({{"PM_HEADLESS_SHOTS", path}}));
      // Reached only when FromEnvironment did not throw.
      ADD_FAILURE() << path << " accepted";
    } catch (const DisplayError &e) {
      EXPECT_EQ(std::string(e.what()), "PM_HEADLESS_SHOTS: \"" + path + "\" is not a folder");
    }
  }
}

}  // namespace
}  // namespace pm
