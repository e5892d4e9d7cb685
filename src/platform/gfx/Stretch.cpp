#include "gfx/Stretch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gfx/Rect.h"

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

// Repeated rows are copied from the row below. Those copies are many and
// short (a 111-pixel client is 444 bytes a row): a loop of 32-byte moves,
// built for AVX2 where the processor has it, costs about half what the
// library memcpy does on them. Long rows go to memcpy.
#if defined(__x86_64__)
#define PM_SHORT_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PM_SHORT_ROW_CLONES
#endif

using Pixel4 = Pixel __attribute__((vector_size(16)));
using Pixel8 = Pixel __attribute__((vector_size(32)));

PM_SHORT_ROW_CLONES void CopyShortRow(Pixel *out, const Pixel *in, std::size_t n) {
  constexpr std::size_t kBlock = sizeof(Pixel8) / sizeof(Pixel);
  if (n < kBlock) {
    std::copy_n(in, n, out);
    return;
  }
  Pixel8 block;
  for (std::size_t i = 0; i + kBlock <= n; i += kBlock) {
    std::memcpy(&block, in + i, sizeof block);
    std::memcpy(out + i, &block, sizeof block);
  }
  // The last block again, ending at the end: the two rows never overlap.
  std::memcpy(&block, in + n - kBlock, sizeof block);
  std::memcpy(out + n - kBlock, &block, sizeof block);
}

void CopyRow(Pixel *out, const Pixel *in, std::size_t n) {
  constexpr std::size_t kShort = 512;
  if (n <= kShort) {
    CopyShortRow(out, in, n);
  } else {
    std::memcpy(out, in, n * sizeof(Pixel));
  }
}

constexpr std::size_t kMapChunk = 2048;
using ColumnMap = std::array<std::int32_t, kMapChunk>;

void FillColumns(Surface &dst, LONG x0, LONG x1, LONG y0, LONG y1) {
  if (x0 >= x1) return;
  for (LONG y = y0; y < y1; ++y) std::fill_n(dst.Row(y) + x0, static_cast<std::size_t>(x1 - x0), Pixel{0});
}

// Source columns of target columns [x, x + n), n <= kMapChunk.
void MapColumns(ColumnMap &map, const Axis &ax, LONG x, std::size_t n) {
  Stepper col = ax.At(x);
  for (std::size_t i = 0; i < n; ++i, col.Next()) map[i] = static_cast<std::int32_t>(ax.Source(col));
}

void Gather(Pixel *out, const Pixel *in, const ColumnMap &map, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = in[map[i]];
}

// Enlarging, each source column in range owns a run of target columns, and
// the runs of consecutive source columns are consecutive. `runs` gets the
// run lengths for target columns [x, x + n), n <= kMapChunk; returns how many.
std::size_t MapRuns(ColumnMap &runs, const Axis &ax, LONG x, std::size_t n) {
  Stepper col = ax.At(x);
  u64 current = col.Value();
  std::size_t count = 0;
  std::int32_t length = 0;
  for (std::size_t i = 0; i < n; ++i, col.Next()) {
    if (col.Value() != current) {
      runs[count++] = length;
      length = 0;
      current = col.Value();
    }
    ++length;
  }
  runs[count++] = length;
  return count;
}

// Writes runs in blocks of 4 pixels, letting a block spill into the runs
// after it (they are written later); only a run whose last block would
// pass the end of the row is written pixel by pixel. `in` is the first
// run's pixel.
void FillRuns(Pixel *out, const Pixel *in, const ColumnMap &runs, std::size_t count, std::size_t width) {
  std::size_t x = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const Pixel value = in[j];
    const auto length = static_cast<std::size_t>(runs[j]);
    if (x + length + 3 <= width) {
      const Pixel4 four = {value, value, value, value};
      for (std::size_t b = 0; b < length; b += 4) std::memcpy(out + x + b, &four, sizeof four);
    } else {
      std::fill_n(out + x, length, value);
    }
    x += length;
  }
}

// Columns [x0, x1) of `part`, every one of which reads inside the source.
// Rows run bottom to top. Each distinct row is built once, straight into
// the target, through the column map or, enlarging by 4 or more, run by
// run; a row reading the same source row as the one below it is a copy of
// that row. Parts wider than the map are mapped a chunk at a time for each
// distinct row.
void StretchColumns(Surface &dst, const RECTL &part, LONG x0, LONG x1, const Axis &ax, const Axis &ay,
                    const Surface &src) {
  const auto width = static_cast<std::size_t>(x1 - x0);
  const bool identity = ax.sw == ax.tw;
  const auto firstSource = static_cast<std::int32_t>(ax.Source(ax.At(x0)));
  const bool fits = width <= kMapChunk;
  const bool useRuns = fits && ax.tw >= 4 * ax.sw;
  ColumnMap map;
  std::size_t runCount = 0;
  if (useRuns) {
    runCount = MapRuns(map, ax, x0, width);
  } else if (!identity && fits) {
    MapColumns(map, ax, x0, width);
  }

  Stepper row = ay.At(part.yBottom);
  i64 previous = std::numeric_limits<i64>::min();
  const Pixel *below = nullptr;
  for (LONG y = part.yBottom; y < part.yTop; ++y, row.Next()) {
    Pixel *out = dst.Row(y) + x0;
    const i64 sy = ay.Source(row);
    if (sy == previous) {
      CopyRow(out, below, width);
    } else if (sy < 0 || sy >= src.Height()) {
      std::fill_n(out, width, Pixel{0});
    } else {
      const Pixel *in = src.Row(static_cast<LONG>(sy));
      if (identity) {
        CopyRow(out, in + firstSource, width);
      } else if (useRuns) {
        FillRuns(out, in + firstSource, map, runCount, width);
      } else if (fits) {
        Gather(out, in, map, width);
      } else {
        for (std::size_t done = 0; done < width; done += kMapChunk) {
          const std::size_t n = std::min(kMapChunk, width - done);
          MapColumns(map, ax, x0 + static_cast<LONG>(done), n);
          Gather(out + done, in, map, n);
        }
      }
    }
    previous = sy;
    below = out;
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
