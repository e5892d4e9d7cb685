// SPDX-License-Identifier: MIT
// The bitmaps of a bitmap font, and how they are built from ASCII art.
//
// Art comes in strips: several glyphs side by side, one string per pixel row
// (top row first), glyphs separated by '|', '#' for ink and '.' for paper.
// The strips are turned into bitmaps at compile time, so art of the wrong
// shape stops the build instead of drawing garbage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pm::text {

inline constexpr int kCellRows = 12;
// Row of the cell the baseline runs through: the bottom row of capitals.
inline constexpr int kBaselineRow = 8;
inline constexpr int kMaxGlyphWidth = 8;
inline constexpr char32_t kFirstChar = 32;
inline constexpr char32_t kLastChar = 126;
inline constexpr std::size_t kGlyphCount = kLastChar - kFirstChar + 1;

// One glyph: its ink width and its rows, top first, leftmost pixel in bit 7.
struct Glyph {
  int width = 0;
  std::array<std::uint8_t, kCellRows> rows{};

  constexpr bool Ink(int x, int row) const {
    unsigned bits = rows[static_cast<std::size_t>(row)];
    return ((bits >> static_cast<unsigned>(kMaxGlyphWidth - 1 - x)) & 1U) != 0;
  }
};

struct GlyphStrip {
  std::string_view chars;
  std::array<std::string_view, kCellRows> rows;
};

struct GlyphSet {
  std::array<Glyph, kGlyphCount> glyphs{};  // kFirstChar .. kLastChar
  Glyph fallback{};                         // for every other code point
};

namespace detail {

// A throw during constant evaluation is a compile error that names the fault.
constexpr void Require(bool ok, const char *why) {
  if (!ok) throw why;
}

// Splits row `row` of a strip at its separators, filling one glyph per char.
constexpr void ReadStripRow(const GlyphStrip &strip, int row, std::span<Glyph> out) {
  std::string_view line = strip.rows[static_cast<std::size_t>(row)];
  std::size_t start = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::size_t end = line.find('|', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view piece = line.substr(start, end - start);
    Glyph &g = out[i];
    if (row == 0) g.width = static_cast<int>(piece.size());
    Require(static_cast<int>(piece.size()) == g.width, "glyph rows of unequal width");
    Require(g.width <= kMaxGlyphWidth, "glyph too wide");
    std::uint8_t bits = 0;
    for (std::size_t x = 0; x < piece.size(); ++x) {
      Require(piece[x] == '#' || piece[x] == '.', "glyph art uses only '#' and '.'");
      if (piece[x] == '#') bits = static_cast<std::uint8_t>(bits | (0x80U >> x));
    }
    g.rows[static_cast<std::size_t>(row)] = bits;
    Require((end == line.size()) == (i + 1 == out.size()), "strip row has the wrong number of glyphs");
    start = end + 1;
  }
}

}  // namespace detail

// Every printable ASCII character must appear in exactly one strip.
template <std::size_t N>
constexpr GlyphSet BuildGlyphSet(const GlyphStrip (&strips)[N], const GlyphStrip &fallback) {
  GlyphSet set;
  std::array<bool, kGlyphCount> seen{};
  for (const GlyphStrip &strip : strips) {
    std::array<Glyph, 16> parsed{};
    detail::Require(!strip.chars.empty() && strip.chars.size() <= parsed.size(), "strip size");
    std::span<Glyph> glyphs(parsed.data(), strip.chars.size());
    for (int row = 0; row < kCellRows; ++row) detail::ReadStripRow(strip, row, glyphs);
    for (std::size_t i = 0; i < strip.chars.size(); ++i) {
      auto c = static_cast<unsigned char>(strip.chars[i]);
      detail::Require(c >= kFirstChar && c <= kLastChar, "strip names a non-printable character");
      std::size_t index = c - kFirstChar;
      detail::Require(!seen[index], "character drawn twice");
      seen[index] = true;
      set.glyphs[index] = parsed[i];
    }
  }
  for (bool s : seen) detail::Require(s, "a printable character has no glyph");
  detail::Require(fallback.chars.size() == 1, "fallback strip holds one glyph");
  std::array<Glyph, 1> box{};
  for (int row = 0; row < kCellRows; ++row) detail::ReadStripRow(fallback, row, box);
  set.fallback = box[0];
  return set;
}

// The built-in system font's glyphs.
const GlyphSet &SystemGlyphs();

}  // namespace pm::text
