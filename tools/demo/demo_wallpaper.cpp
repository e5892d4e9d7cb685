// SPDX-License-Identifier: MIT
// demo_wallpaper FILE.png [WIDTHxHEIGHT]: paints the picture the headless
// tour magnifies. The built-in test pattern is made for tests (no two
// neighbouring pixels alike) and looks like noise to a person; this one has
// what a magnifier is for: small text, thin lines, edges and gradients.
#include <cstdio>
#include <exception>
#include <string>

#include "core/text/Font.h"
#include "drivers/headless/HeadlessConfig.h"
#include "gfx/Png.h"
#include "gfx/Raster.h"
#include "gfx/Surface.h"

namespace {

using pm::Pixel;

Pixel Mix(Pixel a, Pixel b, LONG t, LONG n) {
  auto channel = [&](int shift) {
    const LONG ca = static_cast<LONG>((a >> shift) & 0xFF), cb = static_cast<LONG>((b >> shift) & 0xFF);
    return static_cast<Pixel>(ca + (cb - ca) * t / n) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

void Paint(pm::Surface &s) {
  const LONG w = s.Width(), h = s.Height();
  const RECTL all = s.Bounds();
  const pm::raster::Clip clip{&all, 1};
  // A sky from blue at the top to pale at the bottom.
  for (LONG y = 0; y < h; ++y) pm::raster::FillRect(s, clip, {0, y, w, y + 1}, Mix(0xDDE8F0, 0x3060A0, y, h));
  // A window of text, the kind of thing one magnifies.
  const RECTL page{w / 12, h / 3, w / 2, h * 5 / 6};
  pm::raster::FillRect(s, clip, page, 0xFFFFFF);
  pm::raster::FillRect(s, clip, {page.xLeft, page.yTop - 18, page.xRight, page.yTop}, 0x204080);
  const pm::text::Font font = pm::text::SystemFont();
  font.Draw(s, "Zoomlet, a screen pixel magnifier", {page.xLeft + 6, page.yTop - 13}, 0xFFFFFF, page);
  const char *lines[] = {"Every pixel of the block at the pointer",
                         "becomes a square of 3 to 20 pixels,",
                         "with a white grid between them.",
                         "",
                         "Drag the view to move it, drag its border",
                         "to resize it, double-click to minimize.",
                         "",
                         "0123456789 ABCDEFGHIJKLM abcdefghijklm"};
  LONG baseline = page.yTop - 36;
  for (const char *line : lines) {
    font.Draw(s, line, {page.xLeft + 10, baseline}, 0x202020, page);
    baseline -= 16;
  }
  // Colour bars, one-pixel lines and a checkerboard to the right.
  const Pixel bars[] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00C000, 0x00C0FF, 0x0000FF, 0x8000FF, 0x000000};
  for (LONG i = 0; i < 8; ++i)
    pm::raster::FillRect(s, clip, {w * 6 / 10 + i * 20, h / 2, w * 6 / 10 + i * 20 + 20, h / 2 + 120}, bars[i]);
  for (LONG i = 0; i < 24; ++i)
    pm::raster::DrawLine(s, clip, {w * 6 / 10, h / 3 + i * 3}, {w * 6 / 10 + 160, h / 3 + i * 5}, 0xFFFFFF);
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x)
      if (((x / 4) + (y / 4)) % 2 == 0) s.Set(w * 6 / 10 + 170 + x, h / 2 + 20 + y, 0x000000);
  // Low hills.
  for (LONG x = 0; x < w; ++x) {
    const LONG top = h / 6 + (x * 37 % 61) / 8 + ((x / 90) % 3) * 6;
    pm::raster::FillRect(s, clip, {x, 0, x + 1, top}, Mix(0x306030, 0x80B060, top, h / 4));
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: demo_wallpaper FILE.png [WIDTHxHEIGHT]\n");
    return 2;
  }
  LONG width = 1024, height = 768;
  if (argc == 3) {
    const auto size = pm::ParseScreenSize(argv[2]);
    if (!size) {
      std::fprintf(stderr, "demo_wallpaper: \"%s\" is not WIDTHxHEIGHT\n", argv[2]);
      return 2;
    }
    width = size->first;
    height = size->second;
  }
  try {
    pm::Surface surface(width, height);
    Paint(surface);
    pm::WritePng(surface, argv[1]);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "demo_wallpaper: %s\n", e.what());
    return 2;
  }
  return 0;
}
