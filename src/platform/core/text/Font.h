// SPDX-License-Identifier: MIT
// The built-in system font: one bitmap font for title bars, menus and
// message boxes, the same on every machine so that screenshots are too.
//
// Text is UTF-8; a code point the font lacks is drawn as a box. Positions are
// the platform's: the pen starts at a point on the baseline and moves right,
// y grows upward, and a clip rectangle includes its left and bottom edges but
// not its right and top ones.
#pragma once

#include <string_view>

#include "core/text/DisplayText.h"
#include "core/text/GlyphSet.h"
#include "gfx/Surface.h"
#include "os2def.h"

namespace pm::text {

struct FontMetrics {
  LONG height;      // ascent + descent: the distance from one line to the next
  LONG ascent;      // rows at and above the baseline
  LONG descent;     // rows below it
  LONG maxAdvance;  // the widest glyph's advance
};

class Font {
 public:
  explicit Font(const GlyphSet &glyphs) : m_glyphs(&glyphs) {}

  FontMetrics Metrics() const;
  const Glyph &GlyphFor(char32_t cp) const;
  // Ink width plus the one blank column that separates glyphs.
  LONG Advance(char32_t cp) const { return GlyphFor(cp).width + 1; }
  // Saturates at the largest LONG rather than overflow on a huge text.
  LONG TextWidth(std::string_view text, Tildes tildes = Tildes::Literal) const;

  void Draw(Surface &surface, std::string_view text, POINTL baseline, Pixel color, const RECTL &clip,
            Tildes tildes = Tildes::Literal) const;

 private:
  const GlyphSet *m_glyphs;
};

Font SystemFont();

}  // namespace pm::text
