// SPDX-License-Identifier: MIT
#include "gfx/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace pm {
namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// Each of the 15 pixels differs: red grows with x and blue with y, while green stays 0xA5. No
// channel overflows into the next, as x = 4 gives 0xFC in red and y = 2 gives 0xB4 in blue.
// Unequal sides make swapped axes show.
Surface Sample() {
  Surface s(5, 3);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 5; ++x)
      s.Set(x, y, (static_cast<Pixel>(x) * 0x3F0000) | (static_cast<Pixel>(y) * 0x5A) | 0x00A500);
  return s;
}

// The sizes are asserted first, since a fatal failure returns from here before b is read with a's
// bounds.
void ExpectSamePixels(const Surface &a, const Surface &b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (LONG y = 0; y < a.Height(); ++y)
    for (LONG x = 0; x < a.Width(); ++x) EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
}

// Searching backwards from position 0 can match only at the very start, so the path must open the
// message. A newline at the end fails too.
void ExpectOneLineNaming(const std::string &message, const std::string &path) {
  EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST(Png, WrittenFilesReadBackPixelForPixel) {
  TempDir dir;
  const Surface picture = Sample();
  WritePng(picture, dir / "shot.png");
  Surface back(40, 40);  // a different size first: reading replaces it
  ReadPng(dir / "shot.png", back);
  ExpectSamePixels(back, picture);
}

TEST(Png, WritesEightBitRgbWithTheTopRowFirst) {
  TempDir dir;
  Surface picture(2, 2, 0x000000);
  picture.Set(0, 1, 0x102030);  // upper-left
  WritePng(picture, dir / "rgb.png");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string path = dir / "rgb.png";
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Until it is set below, the format is the one libpng found in the file, so this checks what was
  // stored and not what is asked for.
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
  EXPECT_EQ(bytes[0], 0x10);
  EXPECT_EQ(bytes[1], 0x20);
  EXPECT_EQ(bytes[2], 0x30);
  // Rows are packed at 6 bytes each, so byte 9 is the red of the lower right pixel.
  EXPECT_EQ(bytes[9], 0x00);
}

// One picture as libpng's simplified writer takes it, and the two pixels ReadPng must give for it.
struct FormatCase {
  const char *name;
  png_uint_32 format;
  std::vector<std::uint16_t> samples;  // 2 x 1 pixels, left to right
  Pixel left, right;
};

// Files in other layouts, made with libpng's own writer, come in as RGB.
TEST(Png, OtherLayoutsReadAsRgb) {
  // Alpha is dropped, not blended: grey 0x80 with alpha 0 still reads as 0x808080. 16-bit samples
  // keep their high byte with no gamma applied, so 0x8080 becomes 0x80.
  const std::vector<FormatCase> cases = {
      {"grey", PNG_FORMAT_GRAY, {0x40, 0xFF}, 0x404040, 0xFFFFFF},
      {"grey and alpha", PNG_FORMAT_GA, {0x80, 0x00, 0x10, 0xFF}, 0x808080, 0x101010},
      {"rgba", PNG_FORMAT_RGBA, {0x12, 0x34, 0x56, 0x00, 0xAB, 0xCD, 0xEF, 0x80}, 0x123456, 0xABCDEF},
      {"bgr", PNG_FORMAT_BGR, {0x56, 0x34, 0x12, 0x01, 0x02, 0x03}, 0x123456, 0x030201},
      {"16-bit", PNG_FORMAT_LINEAR_RGB, {0, 0xFFFF, 0x8080, 0xFFFF, 0, 0}, 0x00FF80, 0xFF0000},
  };
  for (const FormatCase &c : cases) {
    TempDir dir;
    const std::string path = dir / "in.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = c.format;
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t v : c.samples) bytes.push_back(static_cast<std::uint8_t>(v));
    // Linear formats take 16-bit components, so the samples go in as they are; the others need the
    // copy narrowed to bytes.
    const bool linear = (c.format & PNG_FORMAT_FLAG_LINEAR) != 0;
    const void *buffer = linear ? static_cast<const void *>(c.samples.data()) : bytes.data();
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, buffer, 0, nullptr)) << c.name;

    Surface out;
    ReadPng(path, out);
    ASSERT_EQ(out.Width(), 2) << c.name;
    ASSERT_EQ(out.Height(), 1) << c.name;
    EXPECT_EQ(out.At(0, 0), c.left) << c.name;
    EXPECT_EQ(out.At(1, 0), c.right) << c.name;
  }
}

TEST(Png, PaletteAndInterlacedFilesReadAsRgb) {
  TempDir dir;
  const std::string path = dir / "palette.png";
  std::FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, 3, 3, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[] = {{0xFF, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x01, 0x02, 0x03}};
  png_set_PLTE(png, info, palette, 3);
  png_write_info(png, info);
  png_byte rows[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};  // top row first
  // png_write_image makes all the Adam7 passes itself, so it needs every row at hand at once.
  png_bytep pointers[] = {rows[0], rows[1], rows[2]};
  png_write_image(png, pointers);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);

  Surface out;
  ReadPng(path, out);
  const Pixel colours[] = {0xFF0000, 0x008000, 0x010203};
  // Surface rows count from the bottom, so file row 0 is found at y = 2.
  for (LONG row = 0; row < 3; ++row)
    for (LONG x = 0; x < 3; ++x) EXPECT_EQ(out.At(x, 2 - row), colours[rows[row][x]]) << x << "," << row;
}

TEST(Png, APartReadIsTheUpperLeftCornerOfTheWhole) {
  TempDir dir;
  Surface whole(9, 7);
  // Green and blue tell the column and red then tells the row, so a shifted pixel is noticed. The
  // largest value, at x = 8 and y = 6, is 0x69121B and stays within 24 bits.
  for (LONG y = 0; y < 7; ++y)
    for (LONG x = 0; x < 9; ++x) whole.Set(x, y, static_cast<Pixel>(0x010203 * (x + 1) + 0x100000 * y));
  // Adam7 spreads the top rows over several passes, so a part of such a file is not simply its
  // first stored rows.
  for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
    const std::string path = dir / "whole.png";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 9, 7, 8, PNG_COLOR_TYPE_RGB, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> rows(9 * 7 * 3);
    std::vector<png_bytep> pointers;
    for (LONG row = 0; row < 7; ++row) {  // top row first
      for (LONG x = 0; x < 9; ++x) {
        const Pixel p = whole.At(x, 6 - row);
        // Three bytes a pixel, with no padding: row 1, x 2 starts at byte (9 + 2) * 3 = 33.
        png_byte *rgb = &rows[static_cast<std::size_t>((row * 9 + x) * 3)];
        rgb[0] = static_cast<png_byte>(p >> 16);
        rgb[1] = static_cast<png_byte>(p >> 8);
        rgb[2] = static_cast<png_byte>(p);
      }
      // The pointers stay valid because the buffer has its full size from the start and never
      // grows.
      pointers.push_back(&rows[static_cast<std::size_t>(row * 9 * 3)]);
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);

    struct Case {
      LONG maxWidth, maxHeight, width, height;
    };
    // The limits work side by side and never enlarge: 20 x 2 gives 9 x 2, and 1 x 100 gives 1 x 7.
    for (const Case c : {Case{9, 7, 9, 7}, Case{4, 3, 4, 3}, Case{20, 2, 9, 2}, Case{1, 100, 1, 7}}) {
      Surface part;
      ReadPng(path, part, c.maxWidth, c.maxHeight);
      ASSERT_EQ(part.Width(), c.width) << interlace << " " << c.maxWidth;
      ASSERT_EQ(part.Height(), c.height) << interlace << " " << c.maxWidth;
      // Rows are matched from the top, where y differs with the height: in a part 3 high the top
      // row is y = 2, in the whole it is y = 6.
      for (LONG row = 0; row < c.height; ++row)
        for (LONG x = 0; x < c.width; ++x)
          EXPECT_EQ(part.At(x, c.height - 1 - row), whole.At(x, 6 - row)) << interlace << " " << x << "," << row;
    }
  }
}

TEST(Png, UnreadableFilesGiveOneLineNamingTheFile) {
  TempDir dir;
  WritePng(Sample(), dir / "good.png");
  const std::string good = ReadFile(dir / "good.png");
  WriteFile(dir / "text.png", "this is not a picture\n");
  WriteFile(dir / "empty.png", "");
  // The signature takes 8 bytes and the IHDR chunk 25, so 30 bytes end inside that chunk's
  // checksum.
  WriteFile(dir / "header-only.png", good.substr(0, 30));
  WriteFile(dir / "cut.png", good.substr(0, good.size() / 2));
  // The last 12 bytes are the empty IEND chunk. All the pixels are still there, yet the file must
  // be refused.
  WriteFile(dir / "no-end.png", good.substr(0, good.size() - 12));
  std::filesystem::create_directory(dir / "folder.png");
  // Nobody writes to the FIFO: a reader that opened it would wait for ever.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);

  for (const char *name : {"missing.png", "text.png", "empty.png", "header-only.png", "cut.png", "no-end.png",
                           "folder.png", "fifo.png", "/dev/zero"}) {
    // A name with a leading slash is used as it stands; /dev/zero opens and gives zeros without
    // end, so the reader has to give up by itself.
    const std::string path = name[0] == '/' ? std::string(name) : (dir / name).string();
    Surface out;
    try {
      ReadPng(path, out);
      // This failure is not fatal, so the remaining names are still tried.
      ADD_FAILURE() << name << " was read";
    } catch (const PngError &e) {
      ExpectOneLineNaming(e.what(), path);
    }
  }
}

TEST(Png, AFailedWriteLeavesNoFile) {
  TempDir dir;
  const std::string inMissingFolder = dir / "no/such/folder/shot.png";
  try {
    WritePng(Sample(), inMissingFolder);
    ADD_FAILURE() << "written";
  } catch (const PngError &e) {
    ExpectOneLineNaming(e.what(), inMissingFolder);
  }

  const std::string empty = dir / "empty.png";
  // A picture with no width is refused, and the path must not be left holding an empty or partial
  // file.
  EXPECT_THROW(WritePng(Surface(0, 4), empty), PngError);
  EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
}  // namespace pm
