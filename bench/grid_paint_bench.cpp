// SPDX-License-Identifier: MIT
// The magnified view's paint, its stretched copy and its grid, drawn two
// ways into a client inside a frame surface (a 4-pixel border around it):
//   lines after: the copy, then each grid line on its own (the runtime
//     before it held copies back; each vertical line walks every row);
//   grid in copy: the painter's CopyBatch taking the same GpiMove/GpiLine
//     pairs and writing the grid with the copy, row by row.
// Views: the default (16 x 16 at 7), the whole 1920 x 1080 screen at 3, and
// the whole screen's 640 x 360 at 7 (4479 x 2519).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/gpi/PresentationSpace.h"
#include "gfx/Surface.h"
#include "gfx/Wallpaper.h"
#include "core/win/CopyBatch.h"
#include "pmgpi.h"

namespace {

using pm::Surface;

struct View {
  LONG cxSource, cySource, m;
};

struct Line {
  POINTL from, to;
};

// The program's plan: rows first, each one pixel past the client.
std::vector<Line> Grid(LONG cx, LONG cy, LONG m) {
  std::vector<Line> lines;
  for (LONG y = m - 1; y < cy - 1; y += m) lines.push_back({{0, y}, {cx, y}});
  for (LONG x = m - 1; x < cx - 1; x += m) lines.push_back({{x, 0}, {x, cy}});
  return lines;
}

template <bool kBatched>
void Paint(benchmark::State &state, View v) {
  const LONG cx = v.m * v.cxSource - 1, cy = v.m * v.cySource - 1;
  Surface src(v.cxSource, v.cySource);
  pm::DrawWallpaper(src);
  Surface frame(cx + 8, cy + 8);
  pm::PresentationSpace ps(&frame, {4, 4});
  ps.SetClip(pm::Region(RECTL{4, 4, 4 + cx, 4 + cy}));
  ps.SetColor(CLR_WHITE);
  const std::vector<Line> lines = Grid(cx, cy, v.m);
  const RECTL from{0, 0, v.cxSource, v.cySource}, to{0, 0, cx, cy};
  pm::CopyBatch batch;
  for (auto _ : state) {
    if constexpr (kBatched) {
      batch.Hold(ps, src, from, to);
      for (const Line &l : lines) {
        ps.Move(l.from);
        batch.TakeLine(l.to);
      }
      batch.Draw();
    } else {
      ps.StretchFrom(src, from, to);
      for (const Line &l : lines) {
        ps.Move(l.from);
        ps.Line(l.to);
      }
    }
    benchmark::DoNotOptimize(frame.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * cx * cy * 4);
}

// The bare loop's stretch (bench/x11_peer_probe): runs of M - 1 and a white
// column, white rows whole, a distinct row copied for the rows repeating
// it, straight into the client's rows: what a paint can cost at least.
void Bare(benchmark::State &state, View v) {
  const LONG cx = v.m * v.cxSource - 1, cy = v.m * v.cySource - 1;
  Surface src(v.cxSource, v.cySource);
  pm::DrawWallpaper(src);
  Surface frame(cx + 8, cy + 8);
  constexpr pm::Pixel kWhite = 0xFFFFFF;
  for (auto _ : state) {
    const pm::Pixel *made = nullptr;
    for (LONG row = 0; row < cy; ++row) {
      pm::Pixel *to = frame.Row(row + 4) + 4;
      const LONG within = row % v.m;
      if (within == v.m - 1) {
        std::fill_n(to, cx, kWhite);
        made = nullptr;
        continue;
      }
      if (within != 0 && made) {
        std::memcpy(to, made, static_cast<std::size_t>(cx) * 4);
        continue;
      }
      const pm::Pixel *from = src.Row(row / v.m);
      pm::Pixel *out = to;
      for (LONG col = 0; col < v.cxSource - 1; ++col) {
        std::fill_n(out, v.m - 1, from[col]);
        out += v.m - 1;
        *out++ = kWhite;
      }
      std::fill_n(out, v.m - 1, from[v.cxSource - 1]);
      made = to;
    }
    benchmark::DoNotOptimize(frame.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * cx * cy * 4);
}

}  // namespace

int main(int argc, char **argv) {
  for (View v : {View{16, 16, 7}, View{64, 64, 7}, View{320, 180, 3}, View{640, 360, 3}, View{640, 360, 7}}) {
    const std::string name =
        std::to_string(v.cxSource) + "x" + std::to_string(v.cySource) + " at " + std::to_string(v.m);
    benchmark::RegisterBenchmark(("lines after: " + name).c_str(), [=](benchmark::State &s) { Paint<false>(s, v); });
    benchmark::RegisterBenchmark(("grid in copy: " + name).c_str(), [=](benchmark::State &s) { Paint<true>(s, v); });
    benchmark::RegisterBenchmark(("bare: " + name).c_str(), [=](benchmark::State &s) { Bare(s, v); });
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
