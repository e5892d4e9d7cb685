// SPDX-License-Identifier: MIT
// icon_png ICON SIZE OUTPUT: Zoomlet's packed icon resource as a SIZE x SIZE
// PNG for the desktop's icon theme, scaled nearest-neighbour
// (theme_icon::Source), so the 32 x 32 picture stays crisp: at a multiple
// of 32 each pixel a square block, below or between them each output pixel
// the picture's pixel under its centre.
#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "theme_icon.h"

namespace {

using pm::resource::Icon;

// Rows top first, as PNG keeps them; the icon's row 0 is its bottom one.
std::vector<png_byte> Scaled(const Icon &icon, int size) {
  std::vector<png_byte> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  auto out = rgba.begin();
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const LONG x = theme_icon::Source(column, size);
      const LONG y = Icon::kSize - 1 - theme_icon::Source(row, size);
      for (png_byte b : theme_icon::ColourOf(icon.At(x, y)).value_or(theme_icon::Rgba{0, 0, 0, 0})) *out++ = b;
    }
  return rgba;
}

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

void WriteRgbaPng(const std::vector<png_byte> &rgba, int size, const char *path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) throw std::runtime_error(std::string("cannot create ") + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory");
  }
  std::vector<png_const_bytep> rows;
  for (int row = 0; row < size; ++row) rows.push_back(&rgba[static_cast<std::size_t>(row * size) * 4]);
  // libpng reports a failed write by jumping back here; nothing with a
  // destructor is made between the setjmp and the end of the write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(std::string("cannot write ") + path);
  }
  png_init_io(png, file.get());
  const auto side = static_cast<png_uint_32>(size);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), side);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_png ICON SIZE OUTPUT\n");
    return 2;
  }
  try {
    const int size = std::stoi(argv[2]);
    if (size < 16 || size > 1024) throw std::runtime_error("SIZE must be from 16 to 1024");
    WriteRgbaPng(Scaled(theme_icon::ReadIcon(argv[1]), size), size, argv[3]);
  } catch (const std::exception &e) {
    std::remove(argv[3]);
    std::fprintf(stderr, "icon_png: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
