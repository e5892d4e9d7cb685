// SPDX-License-Identifier: MIT
// The magnifier's stretched copy against a plain memcpy of the same number
// of target bytes, the yardstick it must stay within 2x of.
//
// Cases: the default view (16x16 screen pixels onto a 111x111 client), the
// same view drawn through a presentation space into a client that sits
// inside a larger frame surface (rows not contiguous, clip and origin in
// play), and a full-screen enlargement (640x360 onto 1920x1080). After the
// usual table, one line per case prints stretch time / memcpy time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/gpi/PresentationSpace.h"
#include "gfx/Stretch.h"
#include "gfx/Surface.h"
#include "gfx/Wallpaper.h"

namespace {

using pm::Surface;

struct Size {
  LONG w, h;
};

std::string Name(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

void Stretch(benchmark::State &state, Size from, Size to) {
  Surface src(from.w, from.h);
  pm::DrawWallpaper(src);
  Surface dst(to.w, to.h);
  const RECTL all = dst.Bounds();
  for (auto _ : state) {
    pm::raster::Stretch(dst, {&all, 1}, {0, 0, to.w, to.h}, src, {0, 0, from.w, from.h});
    benchmark::DoNotOptimize(dst.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * to.w * to.h * 4);
}

// The client of a frame with a 4-pixel border and a 20-pixel title bar.
void StretchInFrame(benchmark::State &state, Size from, Size to) {
  Surface src(from.w, from.h);
  pm::DrawWallpaper(src);
  Surface frame(to.w + 8, to.h + 24);
  pm::PresentationSpace ps(&frame, {4, 4});
  ps.SetClip(pm::Region(RECTL{4, 4, 4 + to.w, 4 + to.h}));
  for (auto _ : state) {
    ps.StretchFrom(src, {0, 0, from.w, from.h}, {0, 0, to.w, to.h});
    benchmark::DoNotOptimize(frame.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * to.w * to.h * 4);
}

void Memcpy(benchmark::State &state, Size to) {
  const std::size_t bytes = static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) * 4;
  std::vector<unsigned char> src(bytes, 0x5A);
  std::vector<unsigned char> dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Keeps the fastest time per iteration of each benchmark across repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [it, fresh] = m_best.emplace(run.benchmark_name(), seconds);
      if (!fresh) it->second = std::min(it->second, seconds);
    }
  }

  void PrintRatio(const std::string &stretch, const std::string &memcpy) const {
    const auto s = m_best.find(stretch);
    const auto m = m_best.find(memcpy);
    if (s == m_best.end() || m == m_best.end()) return;
    std::printf("%-44s %8.2f us / memcpy %8.2f us = %.2fx\n", stretch.c_str(), s->second * 1e6, m->second * 1e6,
                s->second / m->second);
  }

 private:
  std::map<std::string, double> m_best;
};

}  // namespace

int main(int argc, char **argv) {
  const Size cells{16, 16}, client{111, 111}, video{640, 360}, screen{1920, 1080};
  struct Pair {
    std::string stretch, memcpy;
  };
  std::vector<Pair> pairs;
  auto add = [&](const std::string &stretch, Size to, auto body) {
    benchmark::RegisterBenchmark(stretch.c_str(), body);
    const std::string copy = "memcpy " + Name(to);
    pairs.push_back({stretch, copy});
  };
  add("stretch " + Name(cells) + " -> " + Name(client), client,
      [=](benchmark::State &s) { Stretch(s, cells, client); });
  add("stretch " + Name(cells) + " -> " + Name(client) + " in a frame", client,
      [=](benchmark::State &s) { StretchInFrame(s, cells, client); });
  add("stretch " + Name(video) + " -> " + Name(screen), screen,
      [=](benchmark::State &s) { Stretch(s, video, screen); });
  for (Size to : {client, screen}) {
    benchmark::RegisterBenchmark(("memcpy " + Name(to)).c_str(), [=](benchmark::State &s) { Memcpy(s, to); });
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nstretch time / memcpy of the same target bytes (fastest run of each):\n");
  for (const Pair &p : pairs) reporter.PrintRatio(p.stretch, p.memcpy);
  return 0;
}
