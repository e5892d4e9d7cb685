// SPDX-License-Identifier: MIT
#include "core/resource/IconDraw.h"

#include <gtest/gtest.h>

#include <string>

#include "core/resource/DefaultIcon.h"
#include "core/resource/IconFormat.h"
#include "icon_samples.h"

namespace pm::resource {
namespace {

// Checks how icon pixels combine with what lies beneath them, first one pixel at a time and then
// over a whole surface. The drawing tests fill a surface with a known pattern, draw the sample
// icon at some position and clip, and work out every expected pixel from the single-pixel rule
// tested here. The last test checks the built-in icon by encoding and decoding it and by looking
// at its pixels.
TEST(ComposeIconPixel, FollowsTheFourMeanings) {
  struct Case {
    IconPixel icon;
    Pixel under, result;
  };
  // Invert flips all 24 colour bits: 0x123456 xor 0xFFFFFF is 0xEDCBA9, and black turns white.
  for (const Case &c : {Case{IconPixel::Black, 0x123456, 0x000000}, Case{IconPixel::White, 0x123456, 0xFFFFFF},
                        Case{IconPixel::Transparent, 0x123456, 0x123456}, Case{IconPixel::Invert, 0x123456, 0xEDCBA9},
                        Case{IconPixel::Invert, 0x000000, 0xFFFFFF}}) {
    EXPECT_EQ(ComposeIconPixel(c.icon, c.under), c.result) << static_cast<int>(c.icon);
  }
}

// Gives each pixel of the 48 by 40 backdrop a colour of its own, so a pixel fetched from the wrong
// place shows up. The bytes are x+3y, 2x+2y and 3x+y, none above 180, so nothing carries over: (3,
// 5) gives 0x12100E.
Pixel Background(LONG x, LONG y) { return static_cast<Pixel>((x * 0x010203 + y * 0x030201) & 0xFFFFFF); }

Surface Backdrop() {
  Surface s(48, 40);
  for (LONG y = 0; y < s.Height(); ++y)
    for (LONG x = 0; x < s.Width(); ++x) s.Set(x, y, Background(x, y));
  return s;
}

// Here at is the icon's lower left corner, since y grows upwards.
struct Placement {
  const char *name;
  POINTL at;
  RECTL clip;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Placement &c, std::ostream *os) { *os << c.name; }

class DrawIconAt : public ::testing::TestWithParam<Placement> {};

// Every pixel of the surface: composed where icon, clip and surface meet,
// untouched everywhere else.
TEST_P(DrawIconAt, ComposesInsideTheClipOnly) {
  const Placement &p = GetParam();
  const Icon icon = testing::Sampler();
  Surface s = Backdrop();
  DrawIcon(s, icon, p.at, p.clip);
  for (LONG y = 0; y < s.Height(); ++y) {
    for (LONG x = 0; x < s.Width(); ++x) {
      // The clip includes its left and bottom edges but not its right and top ones, so equal
      // edges, as in EmptyClip, let nothing through.
      const bool inClip = x >= p.clip.xLeft && x < p.clip.xRight && y >= p.clip.yBottom && y < p.clip.yTop;
      const bool inIcon = x >= p.at.x && x < p.at.x + 32 && y >= p.at.y && y < p.at.y + 32;
      const Pixel want =
          inClip && inIcon ? ComposeIconPixel(icon.At(x - p.at.x, y - p.at.y), Background(x, y)) : Background(x, y);
      ASSERT_EQ(s.At(x, y), want) << x << "," << y;
    }
  }
}

// Reaches well past the surface on all sides, leaving only the icon and the surface to limit the
// drawing.
constexpr RECTL kEverywhere = {-100, -100, 100, 100};

// ClipEdges leaves columns 10 to 19 and rows 6 to 35 of an icon covering 3 to 34 and 5 to 36, so
// it trims all four sides. FarAway checks that huge coordinates don't wrap round onto the surface.
INSTANTIATE_TEST_SUITE_P(Placements, DrawIconAt,
                         ::testing::Values(Placement{"Inside", {3, 5}, kEverywhere},
                                           Placement{"OffTheLowerLeft", {-7, -9}, kEverywhere},
                                           Placement{"OffTheUpperRight", {30, 20}, kEverywhere},
                                           Placement{"ClipEdges", {3, 5}, {10, 6, 20, 36}},
                                           Placement{"EmptyClip", {3, 5}, {20, 20, 20, 30}},
                                           Placement{"FarAway", {2'000'000'000, -2'000'000'000}, kEverywhere}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(DefaultIcon, IsAWholeIconThatSurvivesTheFile) {
  const Icon icon = DefaultIcon();
  auto decoded = DecodeIcon(EncodeIcon(icon));
  ASSERT_TRUE(std::holds_alternative<Icon>(decoded));
  EXPECT_EQ(std::get<Icon>(decoded), icon);
  int black = 0, white = 0;
  for (LONG y = 0; y < Icon::kSize; ++y)
    for (LONG x = 0; x < Icon::kSize; ++x) {
      black += icon.At(x, y) == IconPixel::Black;
      white += icon.At(x, y) == IconPixel::White;
    }
  // The round trip alone would also pass for a fully transparent icon.
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  for (POINTL corner : {POINTL{0, 0}, POINTL{31, 0}, POINTL{0, 31}, POINTL{31, 31}})
    EXPECT_EQ(icon.At(corner.x, corner.y), IconPixel::Transparent);
}

}  // namespace
}  // namespace pm::resource
