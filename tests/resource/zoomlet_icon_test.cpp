// SPDX-License-Identifier: MIT
// This executable carries Zoomlet's icon as the program does: one line,
// zoomlet_add_icon. The packed bytes are checked field by field against the
// picture in res/zoomlet.icon.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/resource/FindResource.h"
#include "core/resource/IconPicture.h"
#include "core/resource/ProgramIcon.h"
#include "pmres.h"

namespace pm::resource {
namespace {

std::string SourceText() {
  std::ifstream in(ZOOMLET_ICON_SOURCE);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The picture lines, top first, read without the runtime's parser.
std::vector<std::string> PictureLines() {
  std::istringstream in(SourceText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != ';' && !line.starts_with("hotspot")) lines.push_back(line);
  return lines;
}

// The four bytes a picture line packs into, for one plane.
std::vector<std::uint8_t> Packed(const std::string &line, bool maskPlane) {
  std::vector<std::uint8_t> bytes(4, 0);
  for (std::size_t x = 0; x < 32; ++x) {
    const char c = line[x];
    const bool bit = maskPlane ? (c == '.' || c == 'x') : (c == 'o' || c == 'x');
    if (bit) bytes[x / 8] = static_cast<std::uint8_t>(bytes[x / 8] | (0x80U >> (x % 8)));
  }
  return bytes;
}

class ZoomletIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceBytes r = FindResource(NULLHANDLE, RT_POINTER, 1);
    bytes.assign(r.begin(), r.end());
    lines = PictureLines();
    ASSERT_EQ(bytes.size(), 288u);
    ASSERT_EQ(lines.size(), 32u);
  }

  unsigned Field(std::size_t at, std::size_t size) const {
    unsigned v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | bytes[at + i];
    return v;
  }

  std::vector<std::uint8_t> Bytes(std::size_t at, std::size_t n) const {
    return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n)};
  }

  std::vector<std::uint8_t> bytes;
  std::vector<std::string> lines;
};

TEST_F(ZoomletIcon, HeaderFields) {
  struct FieldCase {
    const char *name;
    std::size_t at, size;
    unsigned value;
  };
  for (const FieldCase &f :
       {FieldCase{"usType", 0, 2, 'I' | ('C' << 8)}, FieldCase{"cbSize", 2, 4, 288}, FieldCase{"xHotspot", 6, 2, 16},
        FieldCase{"yHotspot", 8, 2, 16}, FieldCase{"offBits", 10, 4, 32}, FieldCase{"cbFix", 14, 4, 12},
        FieldCase{"cx", 18, 2, 32}, FieldCase{"cy", 20, 2, 64}, FieldCase{"cPlanes", 22, 2, 1},
        FieldCase{"cBitCount", 24, 2, 1}}) {
    EXPECT_EQ(Field(f.at, f.size), f.value) << f.name;
  }
  EXPECT_EQ(bytes[0], 'I');
  EXPECT_EQ(bytes[1], 'C');
}

TEST_F(ZoomletIcon, ColourTableIsBlackThenWhite) {
  EXPECT_EQ(Bytes(26, 6), (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ZoomletIcon, RowsAreBottomFirstImageBeforeMask) {
  // Only a picture that differs top to bottom, and whose planes differ,
  // can show the order.
  ASSERT_NE(std::vector<std::string>(lines.rbegin(), lines.rend()), lines);
  for (std::size_t row = 0; row < 32; ++row) {
    const std::string &line = lines[31 - row];  // file row 0 is the picture's bottom line
    SCOPED_TRACE("file row " + std::to_string(row) + ": " + line);
    EXPECT_EQ(Bytes(32 + 4 * row, 4), Packed(line, false));
    EXPECT_EQ(Bytes(160 + 4 * row, 4), Packed(line, true));
  }
  EXPECT_NE(Bytes(32, 128), Bytes(160, 128));
}

TEST_F(ZoomletIcon, TheFrameGetsThisIconAndNotTheDefault) {
  const Icon icon = ProgramIcon(NULLHANDLE, 1);
  EXPECT_EQ(icon, IconFromSource(SourceText()));
  EXPECT_EQ(icon.Hotspot().x, 16);
  EXPECT_EQ(icon.Hotspot().y, 16);
}

}  // namespace
}  // namespace pm::resource
