// SPDX-License-Identifier: MIT
// TrueColor layouts other than the plain one, converted through the masks.
#include "drivers/x11/PixelFormat.h"

#include <gtest/gtest.h>

#include <tuple>

namespace pm::x11 {
namespace {

TEST(X11PixelFormat, ConvertsThroughTheVisualsMasks) {
  struct Case {
    const char *layout;
    std::uint32_t red, green, blue;
    std::uint32_t rgb;    // the runtime's colour
    std::uint32_t pixel;  // the same on the visual
    std::uint32_t back;   // and read back again
  };
  const Case cases[] = {
      {"plain", 0xFF0000, 0xFF00, 0xFF, 0x123456, 0x123456, 0x123456},
      {"blue first", 0xFF, 0xFF00, 0xFF0000, 0x123456, 0x563412, 0x123456},
      // Read back, a deep pixel keeps its own value (the top bits mark it).
      {"30 bits", 0x3FF00000, 0xFFC00, 0x3FF, 0xFF8001, 0x3FF80804, 0xFFF80804},
      {"30 bits, white", 0x3FF00000, 0xFFC00, 0x3FF, 0xFFFFFF, 0x3FFFFFFF, 0xFFFFFFFF},
      {"16 bits", 0xF800, 0x7E0, 0x1F, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
      {"16 bits, a grey", 0xF800, 0x7E0, 0x1F, 0x808080, 0x8410, 0x848284},
  };
  for (const Case &c : cases) {
    const PixelFormat f(c.red, c.green, c.blue);
    EXPECT_EQ(f.Plain(), std::string(c.layout) == "plain") << c.layout;
    EXPECT_EQ(f.FromRgb(c.rgb), c.pixel) << c.layout;
    EXPECT_EQ(f.ToRgb(c.pixel), c.back) << c.layout;
  }
}

TEST(X11PixelFormat, ADeepPixelComesBackExactly) {
  const PixelFormat deep(0x3FF00000, 0xFFC00, 0x3FF);
  EXPECT_TRUE(deep.KeepsNative());
  for (const std::uint32_t pixel : {0x00000001u, 0x3FF80805u, 0x2AAAAAAAu, 0x3FFFFFFEu})
    EXPECT_EQ(deep.FromRgb(deep.ToRgb(pixel)), pixel) << std::hex << pixel;
  // What the runtime draws itself is still widened.
  EXPECT_EQ(deep.FromRgb(0x00FF8001), 0x3FF80804u);
  for (const auto &[r, g, b] : {std::tuple{0xFF0000u, 0xFF00u, 0xFFu}, std::tuple{0xF800u, 0x7E0u, 0x1Fu}})
    EXPECT_FALSE(PixelFormat(r, g, b).KeepsNative()) << "eight bits a channel or fewer";
}

TEST(X11PixelFormat, AlphaBitsOfA32BitPixelAreDropped) {
  const PixelFormat plain(0xFF0000, 0xFF00, 0xFF);
  EXPECT_EQ(plain.ToRgb(0xFF123456), 0x123456u);
  const PixelFormat swapped(0xFF, 0xFF00, 0xFF0000);
  EXPECT_EQ(swapped.ToRgb(0xFF563412), 0x123456u);
}

}  // namespace
}  // namespace pm::x11
