// SPDX-License-Identifier: MIT
#include "gfx/Stretch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// A C header: its one word of C spelt as C++ has it, for clang.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define PM_SHORT_ROW_AVX2 1
#endif

#include "gfx/Rect.h"

namespace pm::raster {

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

// Target offsets k in [0, tw) read source offsets floor(k * sw / tw). With
// tw and sw below 2^32 every product here stays below 2^64.
class Stepper {
 public:
  Stepper(u64 k, u64 sw, u64 tw) : m_tw(tw), m_q(k * sw / tw), m_r(k * sw % tw), m_dq(sw / tw), m_dr(sw % tw) {}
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
// library memcpy does on them. Long rows go to memcpy. The choice asks the
// C library, which read the processor's features once as it started:
// target_clones would have asked the processor again at every start, a
// dozen CPUID instructions of some 5 us each in a virtual machine. The
// uniform runs' stores below are chosen the same way.
using Pixel4 = Pixel __attribute__((vector_size(16)));
using Pixel8 = Pixel __attribute__((vector_size(32)));

template <class Block>
[[gnu::always_inline]] inline void CopyShortRowIn(Pixel *out, const Pixel *in, std::size_t n) {
  constexpr std::size_t kBlock = sizeof(Block) / sizeof(Pixel);
  if (n < kBlock) {
    std::copy_n(in, n, out);
    return;
  }
  Block block;
  for (std::size_t i = 0; i + kBlock <= n; i += kBlock) {
    std::memcpy(&block, in + i, sizeof block);
    std::memcpy(out + i, &block, sizeof block);
  }
  // The last block again, ending at the end: the two rows never overlap.
  std::memcpy(&block, in + n - kBlock, sizeof block);
  std::memcpy(out + n - kBlock, &block, sizeof block);
}

#ifdef PM_SHORT_ROW_AVX2
// Read from the C library as the runtime loads: no question to the
// processor, and no guard at each call.
const bool kHasAvx2 = CPU_FEATURE_ACTIVE(AVX2);

[[gnu::noinline]] __attribute__((target("avx2"))) void CopyShortRowAvx2(Pixel *out, const Pixel *in, std::size_t n) {
  CopyShortRowIn<Pixel8>(out, in, n);
}
#endif

// Each version a call of its own, as target_clones made them: the loops
// that call them stay as small as they were.
[[gnu::noinline]] void CopyShortRowPlain(Pixel *out, const Pixel *in, std::size_t n) {
  CopyShortRowIn<Pixel8>(out, in, n);
}

void CopyShortRow(Pixel *out, const Pixel *in, std::size_t n) {
#ifdef PM_SHORT_ROW_AVX2
  if (kHasAvx2) {
    CopyShortRowAvx2(out, in, n);
    return;
  }
#endif
  CopyShortRowPlain(out, in, n);
}

void CopyRow(Pixel *out, const Pixel *in, std::size_t n) {
  constexpr std::size_t kShort = 512;
  if (n <= kShort) {
    CopyShortRow(out, in, n);
  } else {
    std::memcpy(out, in, n * sizeof(Pixel));
  }
}

// Source columns of target columns [x, x + n).
void MapColumns(ColumnMap &map, const Axis &ax, LONG x, std::size_t n) {
  map.resize(n);
  Stepper col = ax.At(x);
  for (std::size_t i = 0; i < n; ++i, col.Next()) map[i] = static_cast<std::int32_t>(ax.Source(col));
}

void Gather(Pixel *out, const Pixel *in, const ColumnMap &map, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = in[map[i]];
}

// Enlarging, each source column in range owns a run of target columns, and
// the runs of consecutive source columns are consecutive. `runs` gets the
// run lengths for target columns [x, x + n).
void MapRuns(ColumnMap &runs, const Axis &ax, LONG x, std::size_t n) {
  runs.clear();
  Stepper col = ax.At(x);
  u64 current = col.Value();
  std::int32_t length = 0;
  for (std::size_t i = 0; i < n; ++i, col.Next()) {
    if (col.Value() != current) {
      runs.push_back(length);
      length = 0;
      current = col.Value();
    }
    ++length;
  }
  runs.push_back(length);
}

// Writes runs in blocks of 4 pixels, letting a block spill into the runs
// after it (they are written later); only a run whose last block would
// pass the end of the row is written pixel by pixel. `in` is the first
// run's pixel.
void FillRuns(Pixel *out, const Pixel *in, const ColumnMap &runs, std::size_t width) {
  std::size_t x = 0;
  for (std::size_t j = 0; j < runs.size(); ++j) {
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

// Enlarging by a whole factor of at most 8, the runs between the first and
// the last have one length, and a grid (as a magnifier draws it) sits on
// the last pixel of each: each such run is then one store of a pattern
// made of its pixel and the grid's colour. The middle runs cover target
// columns [from, to), absolute.
struct UniformRuns {
  std::size_t length = 0;  // 0: not uniform
  LONG from = 0, to = 0;
  bool grid = false;  // each middle run's last pixel is a grid column

  static constexpr std::size_t kLongest = sizeof(Pixel8) / sizeof(Pixel);

  UniformRuns() = default;
  UniformRuns(const ColumnMap &runs, LONG x0, std::span<const LONG> columns) {
    if (runs.size() < 3) return;
    const auto l = static_cast<std::size_t>(runs[1]);
    if (l < 2 || l > kLongest) return;
    for (std::size_t j = 2; j + 1 < runs.size(); ++j) {
      if (static_cast<std::size_t>(runs[j]) != l) return;
    }
    from = x0 + runs.front();
    to = from + static_cast<LONG>(l * (runs.size() - 2));
    const auto inside = Inside(columns);
    const auto count = static_cast<std::size_t>(runs.size() - 2);
    if (!inside.empty()) {
      if (inside.size() != count) return;
      for (std::size_t k = 0; k < count; ++k) {
        if (inside[k] != from + static_cast<LONG>((k + 1) * l - 1)) return;
      }
      grid = true;
    }
    length = l;
  }
  // The grid columns among the middle runs.
  std::span<const LONG> Inside(std::span<const LONG> columns) const {
    const auto lo = std::lower_bound(columns.begin(), columns.end(), from);
    return {lo, std::lower_bound(lo, columns.end(), to)};
  }
};

// The middle runs of a uniform row, `in` their first pixel; `room` the
// pixels from `out` that may be written (stores spill past a run into
// what is written after it).
[[gnu::always_inline]] inline void FillUniformIn(Pixel *out, const Pixel *in, std::size_t count, std::size_t length,
                                                 bool grid, Pixel gridColor, std::size_t room) {
  Pixel8 keep{}, line{};
  for (std::size_t i = 0; i < UniformRuns::kLongest; ++i) {
    const bool last = grid && i == length - 1;
    keep[i] = last ? 0 : ~Pixel{0};
    line[i] = last ? gridColor : 0;
  }
  std::size_t j = 0;
  for (std::size_t x = 0; j < count && x + UniformRuns::kLongest <= room; ++j, x += length) {
    const Pixel8 pattern = (Pixel8{} + in[j]) & keep;
    const Pixel8 run = pattern | line;
    std::memcpy(out + x, &run, sizeof run);
  }
  for (; j < count; ++j) {
    Pixel *run = out + j * length;
    std::fill_n(run, length, in[j]);
    if (grid) run[length - 1] = gridColor;
  }
}

#ifdef PM_SHORT_ROW_AVX2
[[gnu::noinline]] __attribute__((target("avx2"))) void FillUniformAvx2(Pixel *out, const Pixel *in, std::size_t count,
                                                                       std::size_t length, bool grid, Pixel gridColor,
                                                                       std::size_t room) {
  FillUniformIn(out, in, count, length, grid, gridColor, room);
}
#endif

[[gnu::noinline]] void FillUniformPlain(Pixel *out, const Pixel *in, std::size_t count, std::size_t length, bool grid,
                                        Pixel gridColor, std::size_t room) {
  FillUniformIn(out, in, count, length, grid, gridColor, room);
}

void FillUniform(Pixel *out, const Pixel *in, std::size_t count, std::size_t length, bool grid, Pixel gridColor,
                 std::size_t room) {
#ifdef PM_SHORT_ROW_AVX2
  if (kHasAvx2) {
    FillUniformAvx2(out, in, count, length, grid, gridColor, room);
    return;
  }
#endif
  FillUniformPlain(out, in, count, length, grid, gridColor, room);
}

// Builds the part of one target row that reads inside the source, target
// columns [x0, x0 + width): through the column map or, enlarging by 2 or
// more, run by run (a block of four pixels a run costs less than a read of
// the map a pixel, even for runs of two), or a whole factor's runs a store
// each. The map is made once, for every row.
class RowMaker {
 public:
  RowMaker(const Axis &ax, LONG x0, std::size_t width, ColumnMap &map, std::span<const LONG> columns, Pixel gridColor)
      : m_width(width), m_map(map), m_identity(ax.sw == ax.tw), m_runs(ax.tw >= 2 * ax.sw), m_gridColor(gridColor) {
    if (width == 0) return;
    m_first = ax.Source(ax.At(x0));
    if (m_identity) return;
    if (m_runs) {
      MapRuns(map, ax, x0, width);
      m_uniform = UniformRuns(map, x0, columns);
      m_x0 = x0;
    } else {
      MapColumns(map, ax, x0, width);
    }
  }

  // The grid columns Make writes itself.
  std::span<const LONG> GridWritten(std::span<const LONG> columns) const {
    return m_uniform.grid ? m_uniform.Inside(columns) : std::span<const LONG>{};
  }

  // `room` as for FillUniform, at least the width.
  void Make(Pixel *out, const Pixel *sourceRow, std::size_t room) const {
    if (m_width == 0) return;
    if (m_identity) {
      CopyRow(out, sourceRow + m_first, m_width);
    } else if (m_uniform.length != 0) {
      const Pixel *in = sourceRow + m_first;
      const auto first = static_cast<std::size_t>(m_map.front());
      const std::size_t count = m_map.size() - 2;
      std::fill_n(out, first, in[0]);
      const auto from = static_cast<std::size_t>(m_uniform.from - m_x0);
      FillUniform(out + from, in + 1, count, m_uniform.length, m_uniform.grid, m_gridColor, room - from);
      std::fill_n(out + (m_uniform.to - m_x0), m_map.back(), in[count + 1]);
    } else if (m_runs) {
      FillRuns(out, sourceRow + m_first, m_map, m_width);
    } else {
      Gather(out, sourceRow, m_map, m_width);
    }
  }

 private:
  std::size_t m_width;
  const ColumnMap &m_map;
  bool m_identity, m_runs;
  Pixel m_gridColor;
  i64 m_first = 0;
  LONG m_x0 = 0;
  UniformRuns m_uniform;
};

// Rows run bottom to top. Columns reading left or right of the source are
// black, as are rows reading below or above it. Each distinct row is built
// once, straight into the target, the grid's columns written into it while
// it is fresh; a row reading the same source row as the one below it is a
// copy of that row, and a grid row is the grid's colour whole.
void StretchPart(Surface &dst, const RECTL &part, const Axis &ax, const Axis &ay, const Surface &src, const Grid &grid,
                 ColumnMap &map) {
  const auto [inLo, inHi] = ax.Inside(src.Width());
  const LONG a = static_cast<LONG>(std::clamp<i64>(inLo, part.xLeft, part.xRight));
  const LONG b = static_cast<LONG>(std::clamp<i64>(inHi, a, part.xRight));
  const auto width = static_cast<std::size_t>(part.xRight - part.xLeft);
  const auto left = static_cast<std::size_t>(a - part.xLeft);
  const auto middle = static_cast<std::size_t>(b - a);
  const std::size_t right = width - left - middle;
  const auto columns = std::span(std::lower_bound(grid.columns.begin(), grid.columns.end(), part.xLeft),
                                 std::lower_bound(grid.columns.begin(), grid.columns.end(), part.xRight));
  const RowMaker maker(ax, a, middle, map, columns, grid.color);
  // The columns the maker leaves to this loop: those before and after its own.
  const auto written = maker.GridWritten(columns);
  const auto before = written.empty() ? columns : std::span(columns.begin(), written.begin());
  const auto after = written.empty() ? std::span<const LONG>{} : std::span(written.end(), columns.end());
  auto gridRow = std::lower_bound(grid.rows.begin(), grid.rows.end(), part.yBottom);

  Stepper row = ay.At(part.yBottom);
  constexpr i64 kNone = std::numeric_limits<i64>::min();
  i64 previous = kNone;
  const Pixel *below = nullptr;
  const Pixel *lastGridRow = nullptr;  // copying it beats filling anew
  for (LONG y = part.yBottom; y < part.yTop; ++y, row.Next()) {
    Pixel *out = dst.Row(y) + part.xLeft;
    while (gridRow != grid.rows.end() && *gridRow < y) ++gridRow;
    if (gridRow != grid.rows.end() && *gridRow == y) {
      if (lastGridRow) {
        CopyRow(out, lastGridRow, width);
      } else {
        std::fill_n(out, width, grid.color);
      }
      lastGridRow = out;
      previous = kNone;
      continue;
    }
    const i64 sy = ay.Source(row);
    if (sy == previous) {
      CopyRow(out, below, width);
    } else {
      if (sy < 0 || sy >= src.Height()) {
        std::fill_n(out, width, Pixel{0});
        for (const LONG x : columns) out[x - part.xLeft] = grid.color;
      } else {
        std::fill_n(out, left, Pixel{0});
        maker.Make(out + left, src.Row(static_cast<LONG>(sy)), middle + right);
        std::fill_n(out + left + middle, right, Pixel{0});
        for (const LONG x : before) out[x - part.xLeft] = grid.color;
        for (const LONG x : after) out[x - part.xLeft] = grid.color;
      }
    }
    previous = sy;
    below = out;
  }
}

}  // namespace

void Stretch(Surface &dst, Clip clip, const RECTL &to, const Surface &src, const RECTL &from, const Grid &grid,
             ColumnMap *map) {
  if (RectEmpty(to) || RectEmpty(from)) return;
  ColumnMap own;
  if (!map) map = &own;
  const Axis ax{to.xLeft, static_cast<u64>(RectWidth(to)), from.xLeft, static_cast<u64>(RectWidth(from))};
  const Axis ay{to.yBottom, static_cast<u64>(RectHeight(to)), from.yBottom, static_cast<u64>(RectHeight(from))};
  const RECTL target = RectIntersection(to, dst.Bounds());
  if (RectEmpty(target)) return;
  for (const RECTL &c : clip) {
    const RECTL part = RectIntersection(target, c);
    if (!RectEmpty(part)) StretchPart(dst, part, ax, ay, src, grid, *map);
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
