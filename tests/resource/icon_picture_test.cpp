// SPDX-License-Identifier: MIT
#include "core/resource/IconPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::resource {
namespace {

// A full row of transparent pixels; tests overwrite single characters or whole rows of it, so what
// they write is all that stands out.
const std::string kDots(32, '.');

// A source with the given picture lines after a hot spot line.
std::string Source(const std::vector<std::string> &lines, const std::string &hotspot = "hotspot 16 16") {
  std::string s = hotspot + "\n";
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> Blank() { return std::vector<std::string>(32, kDots); }

TEST(IconPicture, LegendCharactersAndOrientation) {
  struct Case {
    char c;
    IconPixel pixel;
  };
  for (const Case &c : {Case{'#', IconPixel::Black}, Case{'o', IconPixel::White}, Case{'.', IconPixel::Transparent},
                        Case{'x', IconPixel::Invert}}) {
    std::vector<std::string> lines = Blank();
    // Source lines run from the top down while Icon counts y from the bottom, so lines[0][31] is
    // At(31, 31) and lines[31][0] is At(0, 0). The other two corners stay transparent, so an icon
    // flipped along one axis would fail.
    lines[0][31] = c.c;  // first line, last column: the top-right pixel
    lines[31][0] = '#';  // last line, first column: the bottom-left pixel
    Icon icon = IconFromSource(Source(lines));
    EXPECT_EQ(icon.At(31, 31), c.pixel) << c.c;
    EXPECT_EQ(icon.At(0, 0), IconPixel::Black);
    EXPECT_EQ(icon.At(0, 31), IconPixel::Transparent);
    EXPECT_EQ(icon.At(31, 0), IconPixel::Transparent);
  }
}

TEST(IconPicture, HotspotCommentsBlankLinesAndCrLf) {
  std::string source = "; a comment\n\nhotspot 3 29\r\n; another\n";
  // Odd lines end in CR LF and even ones are followed by an empty line. Were those empty lines
  // counted as picture lines, there would be 48 and the source would be refused for having more
  // than 32.
  for (int i = 0; i < 32; ++i) source += kDots + (i % 2 ? "\r\n" : "\n\n");
  Icon icon = IconFromSource(source);
  EXPECT_EQ(icon.Hotspot().x, 3);
  EXPECT_EQ(icon.Hotspot().y, 29);
}

struct BadSource {
  const char *name;
  std::string source;
  std::string message;  // part of the error's text
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadSource &c, std::ostream *os) { *os << c.name; }

class BadIconSource : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadIconSource, IsRefusedNamingTheFault) {
  try {
    IconFromSource(GetParam().source);
    // Reached only when no exception was thrown. An exception of another type passes the handler
    // below and is reported by the test framework as a failure.
    ADD_FAILURE() << "accepted";
  } catch (const IconPictureError &e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

std::vector<std::string> With(std::size_t line, std::string text) {
  std::vector<std::string> lines = Blank();
  // The index counts picture lines from 0 and must be below 32, as operator[] does not check it.
  lines[line] = std::move(text);
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadIconSource,
    ::testing::Values(BadSource{"TooFewLines", Source(std::vector<std::string>(31, kDots)), "31 picture lines"},
                      BadSource{"TooManyLines", Source(std::vector<std::string>(33, kDots)), "line 34: more than 32"},
                      BadSource{"ShortLine", Source(With(4, std::string(31, '.'))),
                                "line 6: a picture line has 32 characters"},
                      BadSource{"LongLine", Source(With(0, std::string(33, '.'))), "line 2:"},
                      BadSource{"UnknownCharacter", Source(With(2, "X" + std::string(31, '.'))), "line 4: 'X'"},
                      BadSource{"NoHotspot", Source(Blank(), ";"), "no hotspot"},
                      BadSource{"TwoHotspots", "hotspot 1 1\n" + Source(Blank()), "line 2: a second hotspot"},
                      BadSource{"HotspotOutside", Source(Blank(), "hotspot 32 0"), "outside the picture"},
                      BadSource{"NegativeHotspot", Source(Blank(), "hotspot 0 -1"), "outside the picture"},
                      BadSource{"HotspotOneNumber", Source(Blank(), "hotspot 16"), "line 1: expected: hotspot X Y"},
                      BadSource{"HotspotTrailingJunk", Source(Blank(), "hotspot 16 16 z"), "line 1: expected"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(IconPicture, PictureRowsGiveTheSameIconAsASource) {
  std::vector<std::string> lines = Blank();
  lines[7] = std::string(16, '#') + std::string(16, 'o');
  lines[30][5] = 'x';
  IconPicture rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = lines[i];
  // The hot spot matches the default one in Source, so only the pixels could set the two icons
  // apart.
  EXPECT_EQ(IconFromPicture(rows, {16, 16}), IconFromSource(Source(lines)));
}

}  // namespace
}  // namespace pm::resource
