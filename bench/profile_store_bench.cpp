// SPDX-License-Identifier: MIT
// The user profile at size: a profile of N one-key sections (a million make
// 14.3 MiB, under the 16 MiB limit), queried as a program's start does and
// written as each drag's save does, through the two API calls.
//
//   heap_per_file_byte  the most heap a call held at once, over the file's size
//   file_bytes          the profile's size
//
// Time should grow with N, linearly; heap_per_file_byte should stay a small
// number whatever N is.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "pmshl.h"
#include "pmwin.h"

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void Count(void *p) {
  const std::size_t live = g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size) {
  void *p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  Count(p);
  return p;
}
void operator delete(void *p) noexcept {
  if (p != nullptr) g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

HAB Hab() {
  static const HAB hab = [] {
    ::setenv("PM_DISPLAY", "headless", 1);
    ::unsetenv("PM_HEADLESS_INPUT");
    return WinInitialize(0);
  }();
  return hab;
}

// A profile of `sections` sections "[s000000]" .. each with "k=01".
class LargeProfile {
 public:
  explicit LargeProfile(long sections) {
    const char *tmp = std::getenv("TMPDIR");
    m_folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zoomlet-bench-XXXXXX";
    if (::mkdtemp(m_folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + m_folder);
    m_path = m_folder + "/os2.ini";
    std::string text;
    text.reserve(static_cast<std::size_t>(sections) * 15);
    char line[32];
    for (long i = 0; i < sections; ++i) {
      std::snprintf(line, sizeof line, "[s%06ld]\nk=01\n", i);
      text += line;
    }
    std::ofstream(m_path, std::ios::binary) << text;
    m_bytes = text.size();
    ::setenv("PM_PROFILE", m_path.c_str(), 1);
  }
  ~LargeProfile() {
    std::remove(m_path.c_str());
    std::remove((m_path + ".lock").c_str());
    ::rmdir(m_folder.c_str());
  }
  std::size_t Bytes() const { return m_bytes; }

 private:
  std::string m_folder;
  std::string m_path;
  std::size_t m_bytes = 0;
};

void Report(benchmark::State &state, const LargeProfile &profile, std::size_t heap) {
  state.counters["file_bytes"] = static_cast<double>(profile.Bytes());
  state.counters["heap_per_file_byte"] = static_cast<double>(heap) / static_cast<double>(profile.Bytes());
}

// What the start asks: the stored place of a section in the middle.
void BM_ProfileQuery(benchmark::State &state) {
  const HAB hab = Hab();
  const LargeProfile profile(state.range(0));
  char app[24];  // "s" and any long, and its zero
  std::snprintf(app, sizeof app, "s%06ld", state.range(0) / 2);
  std::size_t heap = 0;
  for (auto _ : state) {
    g_peak = g_live.load();
    const std::size_t base = g_live.load();
    unsigned char buffer[16];
    USHORT size = sizeof buffer;
    if (!WinQueryProfileData(hab, app, "k", buffer, &size)) state.SkipWithError("no entry found");
    heap = std::max(heap, g_peak.load() - base);
    benchmark::DoNotOptimize(buffer);
  }
  Report(state, profile, heap);
}
BENCHMARK(BM_ProfileQuery)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// A drag's save: one entry changed, the file replaced whole.
void BM_ProfileSave(benchmark::State &state) {
  const HAB hab = Hab();
  const LargeProfile profile(state.range(0));
  char app[24];  // "s" and any long, and its zero
  std::snprintf(app, sizeof app, "s%06ld", state.range(0) / 2);
  std::size_t heap = 0;
  unsigned char value = 0;
  for (auto _ : state) {
    g_peak = g_live.load();
    const std::size_t base = g_live.load();
    ++value;
    if (!WinWriteProfileData(hab, app, "k", &value, 1)) state.SkipWithError("not written");
    heap = std::max(heap, g_peak.load() - base);
  }
  Report(state, profile, heap);
}
BENCHMARK(BM_ProfileSave)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
