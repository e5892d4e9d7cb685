// SPDX-License-Identifier: MIT
// The desktop's theme icons the build makes from Zoomlet's packed icon:
// each one, at every size, must be the picture in res/zoomlet.icon with each
// pixel a square block, the right way up, transparent where the icon is.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

class ThemeIcon : public ::testing::TestWithParam<int> {};

TEST_P(ThemeIcon, IsThePictureInSquareBlocks) {
  const int size = GetParam();
  const std::vector<std::string> picture = PictureLines();
  ASSERT_EQ(picture.size(), 32U);
  const std::string path = std::string(ZOOMLET_THEME_ICON_DIR) + "/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/zoomlet.png";
  png_uint_32 width = 0, height = 0;
  const std::vector<Rgba> pixels = ReadRgba(path, width, height);
  ASSERT_FALSE(pixels.empty()) << "cannot read " << path;
  ASSERT_EQ(width, png_uint_32(size));
  ASSERT_EQ(height, png_uint_32(size));
  int wrong = 0;
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const char c = picture[std::size_t(row * 32 / size)][std::size_t(column * 32 / size)];
      const Rgba expected = c == 'o' ? Rgba{255, 255, 255, 255} : c == '.' ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 0, 255};
      if (pixels[std::size_t(row * size + column)] != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel " << column << "," << row << " (from the top) is not '" << c << "'";
    }
  EXPECT_EQ(wrong, 0) << "pixels unlike the picture";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, ::testing::Values(ZOOMLET_THEME_ICON_SIZES));

}  // namespace
