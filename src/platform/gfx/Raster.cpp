// SPDX-License-Identifier: MIT
#include "gfx/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "gfx/Rect.h"

namespace pm::raster {

namespace {

// A line as steps along its major axis: step k sits at major + k and at
// minor + dir * floor((2k * dMinor + dMajor) / (2 * dMajor)), the nearest
// pixel to the true line with halves rounded away from the start.
struct LineWalk {
  std::int64_t major0, minor0;  // start, lower end of the major axis
  std::int64_t dMajor, dMinor;  // both >= 0, dMinor <= dMajor
  std::int64_t dir;             // +1 or -1 along the minor axis
};

template <typename Plot>
void Walk(const LineWalk &w, std::int64_t kFirst, std::int64_t kLast, std::int64_t minorLo, std::int64_t minorHi,
          Plot plot) {
  const std::int64_t twoMajor = 2 * w.dMajor;
  const std::int64_t num = 2 * kFirst * w.dMinor + w.dMajor;
  std::int64_t offset = num / twoMajor;
  std::int64_t error = num % twoMajor;
  for (std::int64_t k = kFirst; k <= kLast; ++k) {
    const std::int64_t minor = w.minor0 + w.dir * offset;
    if (minor >= minorLo && minor <= minorHi) plot(w.major0 + k, minor);
    error += 2 * w.dMinor;
    if (error >= twoMajor) {
      error -= twoMajor;
      ++offset;
    }
  }
}

}  // namespace

void FillRect(Surface &dst, Clip clip, const RECTL &rect, Pixel color) {
  const RECTL target = RectIntersection(rect, dst.Bounds());
  if (RectEmpty(target)) return;
  for (const RECTL &c : clip) {
    const RECTL r = RectIntersection(target, c);
    if (RectEmpty(r)) continue;
    const auto width = static_cast<std::size_t>(r.xRight - r.xLeft);
    const auto rows = static_cast<std::size_t>(r.yTop - r.yBottom);
    const auto stride = static_cast<std::size_t>(dst.Width());
    // Rows in memory order, top first. A grid draws many one-pixel columns,
    // and a loop of single stores beats a fill per row there.
    Pixel *top = dst.Row(r.yTop - 1) + r.xLeft;
    if (width == 1) {
      for (std::size_t i = 0; i < rows; ++i) top[i * stride] = color;
    } else {
      for (std::size_t i = 0; i < rows; ++i) std::fill_n(top + i * stride, width, color);
    }
  }
}

bool DrawLine(Surface &dst, Clip clip, POINTL a, POINTL b, Pixel color) {
  if (!WithinCoordinateLimit(a) || !WithinCoordinateLimit(b)) return false;
  if (a.y == b.y || a.x == b.x) {
    const RECTL span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    FillRect(dst, clip, span, color);
    return true;
  }
  const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  // Put the major axis first and walk it upwards.
  auto major = [xMajor](POINTL p) -> std::int64_t { return xMajor ? p.x : p.y; };
  auto minor = [xMajor](POINTL p) -> std::int64_t { return xMajor ? p.y : p.x; };
  if (major(b) < major(a)) std::swap(a, b);
  const LineWalk walk{major(a), minor(a), major(b) - major(a), std::abs(minor(b) - minor(a)),
                      minor(b) >= minor(a) ? 1 : -1};

  const RECTL bounds = dst.Bounds();
  for (const RECTL &c : clip) {
    const RECTL r = RectIntersection(bounds, c);
    if (RectEmpty(r)) continue;
    const std::int64_t majorLo = xMajor ? r.xLeft : r.yBottom;
    const std::int64_t majorHi = (xMajor ? r.xRight : r.yTop) - 1;
    const std::int64_t minorLo = xMajor ? r.yBottom : r.xLeft;
    const std::int64_t minorHi = (xMajor ? r.yTop : r.xRight) - 1;
    // Only the steps inside the clip's major extent, so the work is bounded
    // by the surface, not by the line's length.
    const std::int64_t kFirst = std::max<std::int64_t>(0, majorLo - walk.major0);
    const std::int64_t kLast = std::min(walk.dMajor, majorHi - walk.major0);
    if (kFirst > kLast) continue;
    Walk(walk, kFirst, kLast, minorLo, minorHi, [&](std::int64_t mj, std::int64_t mn) {
      const auto x = static_cast<LONG>(xMajor ? mj : mn);
      const auto y = static_cast<LONG>(xMajor ? mn : mj);
      dst.Row(y)[x] = color;
    });
  }
  return true;
}

}  // namespace pm::raster
