// SPDX-License-Identifier: MIT
// icon_svg ICON OUTPUT: Zoomlet's packed icon resource as the theme's
// scalable icon: the 32 x 32 picture itself, one rectangle for each run of
// same-coloured pixels along a row, drawn with crisp edges, so that at any
// size it is the picture the PNG icons show, and never a blurred one.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "theme_icon.h"

namespace {

using pm::resource::Icon;
using theme_icon::Rgba;

std::string Hex(const Rgba &c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

std::string Svg(const Icon &icon) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\""
      << " shape-rendering=\"crispEdges\">\n";
  // Rows top first, as SVG counts them; the icon's row 0 is its bottom one.
  for (LONG row = 0; row < Icon::kSize; ++row) {
    const LONG y = Icon::kSize - 1 - row;
    for (LONG x = 0; x < Icon::kSize;) {
      const std::optional<Rgba> colour = theme_icon::ColourOf(icon.At(x, y));
      LONG end = x + 1;
      while (end < Icon::kSize && theme_icon::ColourOf(icon.At(end, y)) == colour) ++end;
      if (colour) {
        out << "<rect x=\"" << x << "\" y=\"" << row << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
            << Hex(*colour) << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return out.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_svg ICON OUTPUT\n");
    return 2;
  }
  try {
    const std::string svg = Svg(theme_icon::ReadIcon(argv[1]));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out || !(out << svg) || !out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception &e) {
    std::remove(argv[2]);
    std::fprintf(stderr, "icon_svg: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
