// SPDX-License-Identifier: MIT
#include "core/text/Font.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pm::text {
namespace {

// Coordinates are widened so that no sum near the edge of LONG overflows.
struct Box {
  // Left and bottom are inside the box, right and top outside, as in the clip rectangle.
  std::int64_t left, bottom, right, top;
  bool Empty() const { return left >= right || bottom >= top; }
};

Box Intersect(const RECTL &a, const RECTL &b) {
  return {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
}

// Fills x0 up to but not including x1, cut to the clip. The clip must already lie within the
// surface, because the row is written with no further check.
void FillRun(Surface &surface, const Box &clip, std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel color) {
  if (y < clip.bottom || y >= clip.top) return;
  x0 = std::max(x0, clip.left);
  x1 = std::min(x1, clip.right);
  if (x0 >= x1) return;
  Pixel *row = surface.Row(static_cast<LONG>(y));
  std::fill(row + x0, row + x1, color);
}

void DrawGlyph(Surface &surface, const Box &clip, const Glyph &glyph, std::int64_t penX, std::int64_t baseY,
               Pixel color) {
  for (int row = 0; row < kCellRows; ++row) {
    // Glyph rows count down from the top while y counts up, so row kBaselineRow lands on baseY and
    // the rows after it fall below.
    std::int64_t y = baseY + (kBaselineRow - row);
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.Ink(x, row)) FillRun(surface, clip, y, penX + x, penX + x + 1, color);
    }
  }
}

}  // namespace

FontMetrics Font::Metrics() const {
  LONG widest = 0;
  for (const Glyph &g : m_glyphs->glyphs) widest = std::max(widest, static_cast<LONG>(g.width));
  // The fallback glyph sits outside the table but can be drawn too, so it takes part in the
  // maximum.
  widest = std::max(widest, static_cast<LONG>(m_glyphs->fallback.width));
  // The baseline row belongs to the ascent, so ascent and descent add up to kCellRows; the extra 1
  // is the blank column after a glyph.
  return {kCellRows, kBaselineRow + 1, kCellRows - kBaselineRow - 1, widest + 1};
}

const Glyph &Font::GlyphFor(char32_t cp) const {
  // This range check is what keeps the table index below valid.
  if (cp < kFirstChar || cp > kLastChar) return m_glyphs->fallback;
  return m_glyphs->glyphs[cp - kFirstChar];
}

LONG Font::TextWidth(std::string_view text, Tildes tildes) const {
  constexpr std::int64_t kMax = std::numeric_limits<LONG>::max();
  std::int64_t width = 0;
  DisplayText chars(text, tildes);
  DisplayChar c;
  while (width < kMax && chars.Next(c)) width += Advance(c.cp);
  // The sum is 64 bits wide and its loop stops once it reaches kMax, so a very long text yields
  // the largest LONG instead of wrapping.
  return static_cast<LONG>(std::min(width, kMax));
}

void Font::Draw(Surface &surface, std::string_view text, POINTL baseline, Pixel color, const RECTL &clip,
                Tildes tildes) const {
  const Box box = Intersect(clip, surface.Bounds());
  if (box.Empty()) return;
  std::int64_t pen = baseline.x;
  DisplayText chars(text, tildes);
  DisplayChar c;
  // Glyphs only move right, so nothing past the clip's right edge can show.
  while (pen < box.right && chars.Next(c)) {
    const Glyph &glyph = GlyphFor(c.cp);
    // With box.left at 11, a glyph 6 wide at pen 5 covers columns 5 to 10 and is skipped; the pen
    // still advances past it.
    if (pen + glyph.width > box.left) {
      DrawGlyph(surface, box, glyph, pen, baseline.y, color);
      // The underline lies one row below the baseline and spans the glyph but not the gap after
      // it.
      if (c.underlined) FillRun(surface, box, std::int64_t{baseline.y} - 1, pen, pen + glyph.width, color);
    }
    pen += glyph.width + 1;
  }
}

Font SystemFont() { return Font(SystemGlyphs()); }

}  // namespace pm::text
