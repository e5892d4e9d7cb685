// SPDX-License-Identifier: MIT
#include "core/text/Font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pm::text {
namespace {

constexpr Pixel kPaper = 0xFFFFFF;
constexpr Pixel kInk = 0x102030;
constexpr POINTL kBaseline = {10, 20};

using Points = std::set<std::pair<LONG, LONG>>;

Points InkOf(const Surface &s) {
  Points ink;
  for (LONG y = 0; y < s.Height(); ++y)
    for (LONG x = 0; x < s.Width(); ++x)
      if (s.At(x, y) == kInk) ink.insert({x, y});
      else EXPECT_EQ(s.At(x, y), kPaper) << x << "," << y;
  return ink;
}

Points Drawn(std::string_view text, const RECTL &clip, Tildes tildes = Tildes::Literal, POINTL at = kBaseline) {
  Surface s(40, 40, kPaper);
  SystemFont().Draw(s, text, at, kInk, clip, tildes);
  return InkOf(s);
}

const RECTL kAll = {-1000, -1000, 1000, 1000};

// Points relative to the pen on the baseline.
Points Offset(const Points &relative) {
  Points out;
  for (auto [dx, dy] : relative) out.insert({kBaseline.x + dx, kBaseline.y + dy});
  return out;
}

Points Column(LONG dx, LONG dyLow, LONG dyHigh) {
  Points p;
  for (LONG dy = dyLow; dy <= dyHigh; ++dy) p.insert({dx, dy});
  return p;
}

Points Row(LONG dy, LONG dxLow, LONG dxHigh) {
  Points p;
  for (LONG dx = dxLow; dx <= dxHigh; ++dx) p.insert({dx, dy});
  return p;
}

Points Union(std::initializer_list<Points> parts) {
  Points out;
  for (const Points &p : parts) out.insert(p.begin(), p.end());
  return out;
}

TEST(SystemFont, MetricsDescribeTheCell) {
  FontMetrics m = SystemFont().Metrics();
  EXPECT_EQ(m.ascent, 9);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(m.maxAdvance, SystemFont().Advance(U'M'));
}

struct GlyphCase {
  const char *text;
  Points ink;  // relative to the pen on the baseline
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GlyphCase &c, std::ostream *os) { *os << c.text; }

class GlyphPixels : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphPixels, LandRelativeToThePenAndBaseline) {
  EXPECT_EQ(Drawn(GetParam().text, kAll), Offset(GetParam().ink));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphPixels,
    testing::Values(
        // 'l': a stem of 8 rows standing on the baseline, a flag and a foot.
        GlyphCase{"l", Union({Column(1, 0, 7), {{0, 7}}, Row(0, 0, 2)})},
        // 'I': the stem with bars on top and bottom.
        GlyphCase{"I", Union({Column(1, 0, 7), Row(7, 0, 2), Row(0, 0, 2)})},
        GlyphCase{".", {{0, 0}}},
        GlyphCase{"|", Column(0, -2, 7)},
        GlyphCase{"_", Row(-2, 0, 4)},
        GlyphCase{" ", {}},
        // The second glyph starts one blank column after the first one's ink.
        GlyphCase{"..", {{0, 0}, {2, 0}}},
        GlyphCase{"l.", Union({Column(1, 0, 7), {{0, 7}}, Row(0, 0, 2), {{4, 0}}})}));
// clang-format on

TEST(SystemFont, DescendersReachBelowTheBaseline) {
  for (const char *text : {"g", "j", "p", "q", "y"}) {
    Points ink = Drawn(text, kAll);
    ASSERT_FALSE(ink.empty()) << text;
    LONG lowest = kBaseline.y;
    for (auto p : ink) lowest = std::min(lowest, p.second);
    EXPECT_EQ(lowest, kBaseline.y - 2) << text;
  }
}

TEST(SystemFont, EveryPrintableGlyphHasInkAndNoTwoAreAlike) {
  const Font font = SystemFont();
  std::vector<std::pair<char, const Glyph *>> seen;
  for (char c = '!'; c <= '~'; ++c) {
    const Glyph &g = font.GlyphFor(static_cast<unsigned char>(c));
    bool ink = false;
    for (int row = 0; row < kCellRows; ++row)
      for (int x = 0; x < g.width; ++x) ink = ink || g.Ink(x, row);
    EXPECT_TRUE(ink) << c;
    EXPECT_NE(&g, &SystemGlyphs().fallback) << c;
    for (auto [other, og] : seen)
      EXPECT_FALSE(og->width == g.width && og->rows == g.rows) << c << " looks like " << other;
    seen.push_back({c, &g});
  }
}

TEST(SystemFont, UnknownCodePointsDrawOneBoxEach) {
  const Font font = SystemFont();
  const Points box = Drawn("\x7f", kAll);
  ASSERT_FALSE(box.empty());
  // U+00E9 is two bytes but one code point; a stray byte is one fault.
  for (const char *text : {"\xC3\xA9", "\xFF", "\x01", "\n"}) EXPECT_EQ(Drawn(text, kAll), box) << text;
  EXPECT_EQ(font.TextWidth("\xC3\xA9"), font.TextWidth("\x7f"));
  EXPECT_EQ(font.TextWidth("\xC3\xA9\xFF"), 2 * font.TextWidth("\x7f"));
}

struct ClipCase {
  const char *name;
  RECTL clip;
  Points ink;  // absolute
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.name; }

class Clipping : public testing::TestWithParam<ClipCase> {};

// 'l' at (10, 20) covers x 10..12 and y 20..27.
TEST_P(Clipping, KeepsInkInsideTheRectangleOnly) { EXPECT_EQ(Drawn("l", GetParam().clip), GetParam().ink); }

INSTANTIATE_TEST_SUITE_P(
    Edges, Clipping,
    testing::Values(
        // Top and right edges are outside the rectangle, left and bottom inside.
        ClipCase{"TopEdgeExcluded",
                 {0, 0, 40, 27},
                 {{11, 20}, {11, 21}, {11, 22}, {11, 23}, {11, 24}, {11, 25}, {11, 26}, {10, 20}, {12, 20}}},
        ClipCase{"BottomEdgeIncluded", {0, 20, 40, 21}, {{10, 20}, {11, 20}, {12, 20}}},
        ClipCase{"RightEdgeExcluded", {0, 0, 11, 40}, {{10, 20}, {10, 27}}},
        ClipCase{"LeftEdgeIncluded", {12, 0, 40, 40}, {{12, 20}}}, ClipCase{"Disjoint", {20, 0, 40, 40}, {}},
        ClipCase{"Inverted", {40, 40, 0, 0}, {}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(SystemFont, TextHangingOffTheSurfaceIsCutAtItsEdges) {
  // 'l' with its pen left of the surface and its flag above the top.
  Points expected = Column(0, 33, 39);
  expected.insert({1, 33});
  EXPECT_EQ(Drawn("l", kAll, Tildes::Literal, {-1, 33}), expected);
}

TEST(SystemFont, MnemonicIsUnderlinedAndItsTildeNotDrawn) {
  const Font font = SystemFont();
  Points marked = Drawn("~Ab", kAll, Tildes::Mnemonic);
  Points plain = Drawn("Ab", kAll);
  Points underline;
  for (LONG dx = 0; dx < font.GlyphFor(U'A').width; ++dx) underline.insert({kBaseline.x + dx, kBaseline.y - 1});
  EXPECT_EQ(marked, Union({plain, underline}));
  // Read literally, the tilde is a glyph of its own.
  EXPECT_NE(Drawn("~Ab", kAll), marked);
  EXPECT_EQ(Drawn("~~", kAll, Tildes::Mnemonic), Drawn("~", kAll));
}

struct WidthCase {
  const char *text;
  Tildes tildes;
  LONG width;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WidthCase &c, std::ostream *os) { *os << c.text; }

class TextWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(TextWidth, SumsAdvancesOfWhatIsDrawn) {
  EXPECT_EQ(SystemFont().TextWidth(GetParam().text, GetParam().tildes), GetParam().width) << GetParam().text;
}

// Advances: 'l' and 'I' 4, ' ' 4, 'A' and 'b' 6, 'M' 8, '~' 6.
INSTANTIATE_TEST_SUITE_P(Strings, TextWidth,
                         testing::Values(WidthCase{"", Tildes::Literal, 0}, WidthCase{"l", Tildes::Literal, 4},
                                         WidthCase{"Il", Tildes::Literal, 8}, WidthCase{"l l", Tildes::Literal, 12},
                                         WidthCase{"MAb", Tildes::Literal, 20}, WidthCase{"~Ab", Tildes::Literal, 18},
                                         WidthCase{"~Ab", Tildes::Mnemonic, 12}, WidthCase{"~~", Tildes::Mnemonic, 6},
                                         WidthCase{"A~", Tildes::Mnemonic, 6}));

TEST(SystemFont, WidthMatchesTheInkDrawn) {
  const Font font = SystemFont();
  for (const char *text : {"Zoomlet", "Whoops!", "M", "~About Zoomlet..."}) {
    Surface s(200, 20, kPaper);
    font.Draw(s, text, {0, 5}, kInk, s.Bounds(), Tildes::Mnemonic);
    LONG right = -1;
    for (auto p : InkOf(s)) right = std::max(right, p.first);
    // The advance leaves one blank column after the last ink.
    EXPECT_EQ(right + 2, font.TextWidth(text, Tildes::Mnemonic)) << text;
  }
}

}  // namespace
}  // namespace pm::text
