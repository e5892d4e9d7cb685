// SPDX-License-Identifier: MIT
#include "drivers/portal/StreamPlace.h"

#include <algorithm>
#include <climits>

namespace pm::portal {

// Works in integer rectangles to carry places from the compositor's layout to X's root, and
// pointer positions from a frame to the root. PlaceOnRoot finds the bounds of the believable
// places, scales each place from those bounds to the root, and cuts it with Intersect. A
// StreamPlace built on such a place then maps single points. Sums and products are taken in 64
// bits, so that large int coordinates do not overflow on the way.
Rect Intersect(const Rect &a, const Rect &b) {
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

namespace {

// Farther than any desk reaches: a place past it is not believed.
constexpr int kFarthest = 1 << 20;

bool Believable(const Rect &r) {
  return !r.Empty() && r.x > -kFarthest && r.x < kFarthest && r.y > -kFarthest && r.y < kFarthest &&
         r.width < kFarthest && r.height < kFarthest;
}

}  // namespace

std::vector<Rect> PlaceOnRoot(std::span<const Rect> layout, int rootWidth, int rootHeight) {
  std::int64_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const Rect &r : layout) {
    if (!Believable(r)) continue;
    left = std::min<std::int64_t>(left, r.x);
    top = std::min<std::int64_t>(top, r.y);
    right = std::max(right, std::int64_t{r.x} + r.width);
    bottom = std::max(bottom, std::int64_t{r.y} + r.height);
  }
  std::vector<Rect> out;
  const Rect root{0, 0, rootWidth, rootHeight};
  for (const Rect &r : layout) {
    if (!Believable(r) || root.Empty()) {
      // One entry is pushed for each layout entry, even an unusable one, so that indexes in the
      // result match those in the layout.
      out.push_back({});
      continue;
    }
    // Each edge scaled on its own, so that neighbours meet without a gap.
    const auto sx = [&](std::int64_t v) { return static_cast<int>((v - left) * rootWidth / (right - left)); };
    // The divisor is at least 1 here, since this believable place was itself counted in the
    // bounds. Two places 1280 wide, side by side on a root 3840 wide, share the edge 1280 * 3840 /
    // 2560 = 1920.
    const auto sy = [&](std::int64_t v) { return static_cast<int>((v - top) * rootHeight / (bottom - top)); };
    const int x0 = sx(r.x), y0 = sy(r.y);
    const Rect placed{x0, y0, sx(std::int64_t{r.x} + r.width) - x0, sy(std::int64_t{r.y} + r.height) - y0};
    out.push_back(Intersect(placed, root));
  }
  return out;
}

std::optional<Point> StreamPlace::RootPoint(int frameX, int frameY) const {
  // With the point inside the frame, the truncating division stays inside the place: column 3839
  // of a 3840 wide frame on a 1920 wide place gives 1919.
  if (!Usable() || frameX < 0 || frameY < 0 || frameX >= m_frameWidth || frameY >= m_frameHeight) return std::nullopt;
  return Point{m_root.x + Scale(frameX, m_root.width, m_frameWidth),
               m_root.y + Scale(frameY, m_root.height, m_frameHeight)};
}

}  // namespace pm::portal
