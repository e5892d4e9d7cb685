// SPDX-License-Identifier: MIT
#include "gfx/Region.h"

#include <algorithm>
#include <utility>

#include "gfx/Rect.h"

namespace pm {

namespace {

// The parts of `a` outside `cut`: bands above and below the overlap, then
// the pieces left and right of it, so none of them overlap.
template <typename Out>
void AppendDifference(const RECTL &a, const RECTL &cut, Out &out) {
  const RECTL i = RectIntersection(a, cut);
  if (RectEmpty(i)) {
    out.push_back(a);
    return;
  }
  // With a = {0,0,10,10} and cut = {3,4,6,8} this gives the full-width bands {0,8,10,10} and
  // {0,0,10,4}, then {0,4,3,8} and {6,4,10,8} beside the hole. A side the cut reaches or passes
  // yields no piece, so empty rectangles are never appended.
  if (i.yTop < a.yTop) out.push_back({a.xLeft, i.yTop, a.xRight, a.yTop});
  if (a.yBottom < i.yBottom) out.push_back({a.xLeft, a.yBottom, a.xRight, i.yBottom});
  if (a.xLeft < i.xLeft) out.push_back({a.xLeft, i.yBottom, i.xLeft, i.yTop});
  if (i.xRight < a.xRight) out.push_back({i.xRight, i.yBottom, a.xRight, i.yTop});
}

// Grows `a` by `b` when the two together are still a rectangle.
bool TryMerge(RECTL &a, const RECTL &b) {
  const bool sameColumns = a.xLeft == b.xLeft && a.xRight == b.xRight;
  const bool sameRows = a.yBottom == b.yBottom && a.yTop == b.yTop;
  // The inputs are disjoint, so a shared edge is enough to join them: {0,0,4,2} and {0,2,4,5}
  // become {0,0,4,5}.
  if (sameColumns && (a.yTop == b.yBottom || b.yTop == a.yBottom)) {
    a.yBottom = std::min(a.yBottom, b.yBottom);
    a.yTop = std::max(a.yTop, b.yTop);
    return true;
  }
  if (sameRows && (a.xRight == b.xLeft || b.xRight == a.xLeft)) {
    a.xLeft = std::min(a.xLeft, b.xLeft);
    a.xRight = std::max(a.xRight, b.xRight);
    return true;
  }
  return false;
}

}  // namespace

Region::Region(const RECTL &rect) {
  if (!RectEmpty(rect)) m_rects.push_back(rect);
}

RECTL Region::Bounds() const {
  if (m_rects.empty()) return {0, 0, 0, 0};
  RECTL b = m_rects.front();
  for (const RECTL &r : m_rects) {
    b.xLeft = std::min(b.xLeft, r.xLeft);
    b.yBottom = std::min(b.yBottom, r.yBottom);
    b.xRight = std::max(b.xRight, r.xRight);
    b.yTop = std::max(b.yTop, r.yTop);
  }
  return b;
}

bool Region::Contains(POINTL pt) const {
  return std::any_of(m_rects.begin(), m_rects.end(), [pt](const RECTL &r) { return RectContains(r, pt); });
}

std::int64_t Region::Area() const {
  std::int64_t area = 0;
  for (const RECTL &r : m_rects) area += RectWidth(r) * RectHeight(r);
  return area;
}

void Region::Union(const RECTL &rect) {
  if (RectEmpty(rect)) return;
  // Cutting the new rectangle out first keeps the list disjoint, so that Area counts a pixel only
  // once.
  Subtract(rect);
  m_rects.push_back(rect);
  Coalesce();
}

void Region::Union(const Region &other) {
  // The loop below would otherwise iterate over the list that Union is replacing.
  if (&other == this) return;
  for (const RECTL &r : other) Union(r);
}

void Region::Intersect(const RECTL &rect) {
  for (RECTL &r : m_rects) r = RectIntersection(r, rect);
  // Rectangles that miss `rect` come out empty or inverted, and must go because Empty() looks only
  // at the list's size.
  std::erase_if(m_rects, [](const RECTL &r) { return RectEmpty(r); });
  Coalesce();
}

void Region::Intersect(const Region &other) {
  if (&other == this) return;
  // Both lists are disjoint, so the pairwise overlaps are too.
  std::vector<RECTL> result;
  for (const RECTL &a : m_rects) {
    for (const RECTL &b : other) {
      const RECTL i = RectIntersection(a, b);
      if (!RectEmpty(i)) result.push_back(i);
    }
  }
  m_rects = std::move(result);
  Coalesce();
}

void Region::Subtract(const RECTL &rect) {
  if (RectEmpty(rect)) return;
  // When nothing overlaps, the list stays as it is and no new one is allocated.
  if (std::none_of(m_rects.begin(), m_rects.end(), [&](const RECTL &r) { return RectIntersects(r, rect); })) {
    return;
  }
  std::vector<RECTL> result;
  result.reserve(m_rects.size() + 4);
  for (const RECTL &r : m_rects) AppendDifference(r, rect, result);
  m_rects = std::move(result);
  Coalesce();
}

void Region::Subtract(const Region &other) {
  // Handled apart because subtracting replaces the list being iterated.
  if (&other == this) {
    Clear();
    return;
  }
  for (const RECTL &r : other) Subtract(r);
}

void Region::Offset(LONG dx, LONG dy) {
  for (RECTL &r : m_rects) r = {r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

// Merges pairs until a full pass finds none. The scan restarts after a merge, since the grown
// rectangle may now line up with one already passed over. Each merge removes a rectangle, so the
// loop ends.
void Region::Coalesce() {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < m_rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < m_rects.size(); ++j) {
        if (TryMerge(m_rects[i], m_rects[j])) {
          m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

bool operator==(const Region &a, const Region &b) {
  // With equal areas, checking one direction is enough: if nothing of `a` lies outside `b`, no
  // pixel of `b` can be left over. Without this test a smaller region inside `b` would compare
  // equal.
  if (a.Area() != b.Area()) return false;
  Region rest = a;
  rest.Subtract(b);
  return rest.Empty();
}

}  // namespace pm
