// SPDX-License-Identifier: MIT
// A set of pixels, kept as a short list of non-overlapping rectangles.
//
// The window core uses regions for update regions and clipping. Rectangles
// are RECTL (upper-right exclusive); empty ones are never stored, and
// neighbours that line up are merged so the list stays short. Iteration
// gives the rectangles in no particular order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "os2def.h"

namespace pm {

class Region {
 public:
  Region() = default;
  explicit Region(const RECTL &rect);

  bool Empty() const { return m_rects.empty(); }
  // {0, 0, 0, 0} for an empty region.
  RECTL Bounds() const;
  bool Contains(POINTL pt) const;
  std::int64_t Area() const;

  void Clear() { m_rects.clear(); }
  void Union(const RECTL &rect);
  void Union(const Region &other);
  void Intersect(const RECTL &rect);
  void Intersect(const Region &other);
  void Subtract(const RECTL &rect);
  void Subtract(const Region &other);
  void Offset(LONG dx, LONG dy);

  std::span<const RECTL> Rects() const { return m_rects; }
  std::size_t RectCount() const { return m_rects.size(); }
  auto begin() const { return m_rects.begin(); }
  auto end() const { return m_rects.end(); }

  // Same set of pixels, however the rectangles are cut.
  friend bool operator==(const Region &a, const Region &b);

 private:
  void Coalesce();

  std::vector<RECTL> m_rects;
};

}  // namespace pm
