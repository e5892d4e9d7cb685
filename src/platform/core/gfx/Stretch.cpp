#include "core/gfx/Stretch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/gfx/Rect.h"

namespace pm::raster {

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

// Target offsets k in [0, tw) read source offsets floor(k * sw / tw). With
// tw and sw below 2^32 every product here stays below 2^64.
class Stepper {
 public:
  Stepper(u64 k, u64 sw, u64 tw)
      : m_tw(tw), m_q(k * sw / tw), m_r(k * sw % tw), m_dq(sw / tw), m_dr(sw % tw) {}
  u64 Value() const { return m_q; }
  void Next() {
    m_q += m_dq;
    m_r += m_dr;
    if (m_r >= m_tw) {
      m_r -= m_tw;
      ++m_q;
    }
  }

 private:
  u64 m_tw, m_q, m_r, m_dq, m_dr;
};

// The first target offset whose source offset reaches `a`; tw if none does.
u64 FirstReaching(u64 a, u64 sw, u64 tw) {
  if (a >= sw) return tw;  // floor((tw - 1) * sw / tw) < sw
  return (a * tw + sw - 1) / sw;
}

// One direction of the mapping.
struct Axis {
  i64 t0;
  u64 tw;
  i64 s0;
  u64 sw;

  // Target coordinates [lo, hi) whose source lies in [0, size).
  std::pair<i64, i64> Inside(LONG size) const {
    const i64 lo = s0 >= 0 ? 0 : static_cast<i64>(FirstReaching(static_cast<u64>(-s0), sw, tw));
    const i64 end = i64{size} - s0;
    const i64 hi = end <= 0 ? 0 : static_cast<i64>(FirstReaching(static_cast<u64>(end), sw, tw));
    return {t0 + lo, t0 + hi};
  }
  Stepper At(i64 t) const { return Stepper(static_cast<u64>(t - t0), sw, tw); }
  i64 Source(const Stepper &s) const { return s0 + static_cast<i64>(s.Value()); }
};

constexpr std::size_t kMapChunk = 2048;

void FillColumns(Surface &dst, LONG x0, LONG x1, LONG y0, LONG y1) {
  if (x0 >= x1) return;
  for (LONG y = y0; y < y1; ++y) std::fill_n(dst.Row(y) + x0, static_cast<std::size_t>(x1 - x0), Pixel{0});
}

// Columns [x0, x1) of `part`, every one of which reads inside the source.
void StretchColumns(Surface &dst, const RECTL &part, LONG x0, LONG x1, const Axis &ax, const Axis &ay,
                    const Surface &src) {
  const bool identity = ax.sw == ax.tw;
  std::array<std::int32_t, kMapChunk> map;
  for (LONG c0 = x0; c0 < x1; c0 += static_cast<LONG>(std::min<i64>(kMapChunk, x1 - c0))) {
    const auto n = static_cast<std::size_t>(std::min<i64>(kMapChunk, x1 - c0));
    Stepper col = ax.At(c0);
    const auto firstSource = static_cast<std::int32_t>(ax.Source(col));
    if (!identity) {
      for (std::size_t i = 0; i < n; ++i, col.Next()) map[i] = static_cast<std::int32_t>(ax.Source(col));
    }
    Stepper row = ay.At(part.yBottom);
    i64 previous = std::numeric_limits<i64>::min();
    const Pixel *built = nullptr;
    for (LONG y = part.yBottom; y < part.yTop; ++y, row.Next()) {
      Pixel *out = dst.Row(y) + c0;
      const i64 sy = ay.Source(row);
      if (sy == previous) {
        std::memcpy(out, built, n * sizeof(Pixel));
      } else if (sy < 0 || sy >= src.Height()) {
        std::fill_n(out, n, Pixel{0});
      } else {
        const Pixel *in = src.Row(static_cast<LONG>(sy));
        if (identity) {
          std::memcpy(out, in + firstSource, n * sizeof(Pixel));
        } else {
          for (std::size_t i = 0; i < n; ++i) out[i] = in[map[i]];
        }
      }
      previous = sy;
      built = out;
    }
  }
}

void StretchPart(Surface &dst, const RECTL &part, const Axis &ax, const Axis &ay, const Surface &src) {
  // Columns reading left or right of the source are black; so are rows
  // reading below or above it, which StretchColumns handles row by row.
  const auto [inLo, inHi] = ax.Inside(src.Width());
  const LONG a = static_cast<LONG>(std::clamp<i64>(inLo, part.xLeft, part.xRight));
  const LONG b = static_cast<LONG>(std::clamp<i64>(inHi, a, part.xRight));
  FillColumns(dst, part.xLeft, a, part.yBottom, part.yTop);
  FillColumns(dst, b, part.xRight, part.yBottom, part.yTop);
  if (a < b) StretchColumns(dst, part, a, b, ax, ay, src);
}

}  // namespace

void Stretch(Surface &dst, Clip clip, const RECTL &to, const Surface &src, const RECTL &from) {
  if (RectEmpty(to) || RectEmpty(from)) return;
  const Axis ax{to.xLeft, static_cast<u64>(RectWidth(to)), from.xLeft, static_cast<u64>(RectWidth(from))};
  const Axis ay{to.yBottom, static_cast<u64>(RectHeight(to)), from.yBottom, static_cast<u64>(RectHeight(from))};
  const RECTL target = RectIntersection(to, dst.Bounds());
  if (RectEmpty(target)) return;
  for (const RECTL &c : clip) {
    const RECTL part = RectIntersection(target, c);
    if (!RectEmpty(part)) StretchPart(dst, part, ax, ay, src);
  }
}

void CopyRect(Surface &dst, Clip clip, POINTL to, const Surface &src, const RECTL &from) {
  if (RectEmpty(from)) return;
  // Trim both rectangles alike where the target would pass the largest
  // coordinate, so the mapping stays one to one.
  constexpr i64 kMax = std::numeric_limits<LONG>::max();
  const i64 w = std::min(RectWidth(from), kMax - to.x);
  const i64 h = std::min(RectHeight(from), kMax - to.y);
  if (w <= 0 || h <= 0) return;
  const RECTL target{to.x, to.y, static_cast<LONG>(to.x + w), static_cast<LONG>(to.y + h)};
  const RECTL source{from.xLeft, from.yBottom, static_cast<LONG>(from.xLeft + w), static_cast<LONG>(from.yBottom + h)};
  Stretch(dst, clip, target, src, source);
}

}  // namespace pm::raster
