// SPDX-License-Identifier: MIT
// The desktop's theme icons the build makes from Zoomlet's packed icon: the
// scalable one must be the picture in res/zoomlet.icon, pixel for pixel, as
// one crisp-edged rectangle a run; each PNG, at every size, the scalable
// one's picture scaled nearest-neighbour (the picture's pixel under each
// output pixel's centre: square blocks at multiples of 32), the right way
// up, transparent where the icon is.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 32;

// The picture lines, top first, read without the runtime's parser.
std::vector<std::string> PictureLines() {
  std::ifstream in(ZOOMLET_ICON_SOURCE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != ';' && !line.starts_with("hotspot")) lines.push_back(line);
  return lines;
}

struct Rgba {
  png_byte r, g, b, a;
  bool operator==(const Rgba &) const = default;
};
constexpr Rgba kClear{0, 0, 0, 0};

Rgba ColourOf(char c) { return c == 'o' ? Rgba{255, 255, 255, 255} : c == '.' ? kClear : Rgba{0, 0, 0, 255}; }

std::string Text(const std::string &path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Rgba> ReadRgba(const std::string &path, png_uint_32 &width, png_uint_32 &height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<Rgba> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

// The scalable icon drawn at its own 32 x 32: each rect filled, in order.
// A rect off the whole-pixel grid, outside the view box, or in a colour
// other than black or white leaves `fault` saying so.
struct Raster {
  std::vector<Rgba> pixels = std::vector<Rgba>(kSide * kSide, kClear);
  std::vector<std::array<int, 4>> rects;  // x, y, width, height
  std::string fault;
};

Raster Rasterise(const std::string &svg) {
  Raster out;
  const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>)re");
  std::size_t rectTags = 0;
  for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rectTags;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
    const std::string fill = m[5];
    out.rects.push_back({x, y, w, h});
    if (w < 1 || h < 1 || x + w > kSide || y + h > kSide) out.fault = "a rect outside the view box: " + m.str();
    if (fill != "000000" && fill != "ffffff") out.fault = "a colour that is not the picture's: " + m.str();
    const Rgba colour = fill == "ffffff" ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    for (int row = y; row < std::min(y + h, kSide); ++row)
      for (int column = x; column < std::min(x + w, kSide); ++column)
        out.pixels[std::size_t(row * kSide + column)] = colour;
  }
  if (out.rects.size() != rectTags) out.fault = "a rect not on whole pixels, or with more to it";
  return out;
}

Raster ScalableIcon() { return Rasterise(Text(std::string(ZOOMLET_THEME_ICON_DIR) + "/scalable/apps/zoomlet.svg")); }

TEST(ScalableThemeIcon, IsThePictureOneCrispRectARun) {
  const std::string svg = Text(std::string(ZOOMLET_THEME_ICON_DIR) + "/scalable/apps/zoomlet.svg");
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find(R"(viewBox="0 0 32 32")"), std::string::npos);
  EXPECT_NE(svg.find(R"(shape-rendering="crispEdges")"), std::string::npos);
  const Raster raster = Rasterise(svg);
  EXPECT_EQ(raster.fault, "");
  const std::vector<std::string> picture = PictureLines();
  ASSERT_EQ(picture.size(), std::size_t(kSide));
  int wrong = 0;
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const char c = picture[std::size_t(row)][std::size_t(column)];
      if (raster.pixels[std::size_t(row * kSide + column)] != ColourOf(c) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << column << "," << row << " (from the top) is not '" << c << "'";
    }
  EXPECT_EQ(wrong, 0) << "pixels unlike the picture";
  // One rect a run: a row each, none overlapping another, none that could
  // have been one with the next (touching it in the same colour).
  std::vector<int> cover(kSide * kSide, 0);
  for (const auto &[x, y, w, h] : raster.rects) {
    EXPECT_EQ(h, 1) << "a rect of more than a row at " << x << "," << y;
    for (int column = x; column < x + w && column < kSide; ++column) ++cover[std::size_t(y * kSide + column)];
    if (x + w < kSide) {
      const Rgba after = raster.pixels[std::size_t(y * kSide + x + w)];
      EXPECT_NE(after, raster.pixels[std::size_t(y * kSide + x)]) << "the run at " << x << "," << y << " goes on";
    }
  }
  for (int n : cover) EXPECT_LE(n, 1) << "rects overlap";
}

class ThemeIcon : public ::testing::TestWithParam<int> {};

TEST_P(ThemeIcon, IsTheScalableIconsPictureScaledNearestNeighbour) {
  const int size = GetParam();
  const Raster scalable = ScalableIcon();
  ASSERT_EQ(scalable.fault, "");
  const std::string path = std::string(ZOOMLET_THEME_ICON_DIR) + "/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/zoomlet.png";
  png_uint_32 width = 0, height = 0;
  const std::vector<Rgba> pixels = ReadRgba(path, width, height);
  ASSERT_FALSE(pixels.empty()) << "cannot read " << path;
  ASSERT_EQ(width, png_uint_32(size));
  ASSERT_EQ(height, png_uint_32(size));
  // The picture's pixel under the centre of output pixel i.
  const auto source = [size](int i) { return (2 * i + 1) * kSide / (2 * size); };
  int wrong = 0;
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const Rgba expected = scalable.pixels[std::size_t(source(row) * kSide + source(column))];
      if (pixels[std::size_t(row * size + column)] != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel " << column << "," << row << " (from the top) is not the picture's " << source(column)
                      << "," << source(row);
    }
  EXPECT_EQ(wrong, 0) << "pixels unlike the picture";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, ::testing::Values(ZOOMLET_THEME_ICON_SIZES));

// Every size a desktop's panels, menus and docks ask for, from the same picture.
TEST(ThemeIcons, ComeAtTheThemesUsualSizes) {
  EXPECT_EQ(std::vector<int>({ZOOMLET_THEME_ICON_SIZES}), (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

}  // namespace
