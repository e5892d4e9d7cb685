// SPDX-License-Identifier: MIT
// When the shell's own windows are drawn at twice the size: GDK_SCALE, or
// Xft.dpi in the X resource database.
#include <gtest/gtest.h>

#include "display/UiScale.h"

namespace pm {
namespace {

TEST(UiScale, FromGdkScaleAndTheScreensDotsAnInch) {
  const struct {
    std::optional<std::string> gdkScale;
    std::optional<double> dpi;
    int scale;
  } cases[] = {
      {std::nullopt, std::nullopt, 1}, {"1", std::nullopt, 1},   {"2", std::nullopt, 2},  {"3", std::nullopt, 2},
      {"2x", std::nullopt, 1},         {"", std::nullopt, 1},    {std::nullopt, 96.0, 1}, {std::nullopt, 143.9, 1},
      {std::nullopt, 144.0, 2},        {std::nullopt, 192.0, 2}, {"1", 192.0, 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(UiScaleFor(c.gdkScale, c.dpi), c.scale) << c.gdkScale.value_or("-") << " " << c.dpi.value_or(0);
}

TEST(UiScale, XftDpiFromTheResourceDatabase) {
  EXPECT_EQ(XftDpi("Xft.dpi:\t144\n"), 144.0);
  EXPECT_EQ(XftDpi("*background:\tblack\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
  EXPECT_EQ(XftDpi("Xft.dpi: 120.5"), 120.5);
  EXPECT_EQ(XftDpi(""), std::nullopt);
  EXPECT_EQ(XftDpi("Xft.dpix:\t144\n"), std::nullopt);
  EXPECT_EQ(XftDpi("Xft.dpi:\tlarge\n"), std::nullopt);
  EXPECT_EQ(XftDpi("Xft.dpi:\t-3\n"), std::nullopt);
}

}  // namespace
}  // namespace pm
