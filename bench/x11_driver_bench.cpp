// SPDX-License-Identifier: MIT
// The x11 driver's hot paths on a real server: reading the block under the
// pointer (every paint of the magnifier), presenting the view, and the
// fallback pointer query that runs while nothing else wakes the driver.
// Each prints its heap allocations per call (malloc, so XCB's count too),
// which are XCB's for each round trip (it allocates every answer it
// reads: 3 a screen read here) and should not grow once warmed up.
//
// Needs DISPLAY; x11_bench.sh runs it on an Xvfb of its own.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "drivers/x11/X11Driver.h"
#include "gfx/Surface.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// glibc lets a program put its own malloc in front of the library's.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void *malloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void *calloc(std::size_t count, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void *realloc(void *p, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

namespace {

std::unique_ptr<pm::x11::X11Driver> Driver(benchmark::State &state, bool noShm) {
  const char *display = std::getenv("DISPLAY");
  if (!display) {
    state.SkipWithError("DISPLAY is not set");
    return nullptr;
  }
  pm::x11::X11Config config;
  config.display = display;
  config.noShm = noShm;
  return std::make_unique<pm::x11::X11Driver>(config);
}

void Allocations(benchmark::State &state, long before) {
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

// Arguments: width, height, plain (1) or shared memory (0).
void BM_ReadScreen(benchmark::State &state) {
  auto driver = Driver(state, state.range(2) != 0);
  if (!driver) return;
  const auto w = static_cast<LONG>(state.range(0));
  const auto h = static_cast<LONG>(state.range(1));
  pm::Surface out;
  const RECTL block{300, 200, 300 + w, 200 + h};
  driver->ReadScreen(block, out);
  const long before = g_allocations.load();
  for (auto _ : state) {
    driver->ReadScreen(block, out);
    benchmark::DoNotOptimize(out.Data());
  }
  Allocations(state, before);
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}
// The default view's block (16 x 16), a large view's (640 x 360 at 3), the screen.
BENCHMARK(BM_ReadScreen)
    ->Args({16, 16, 0})
    ->Args({214, 120, 0})
    ->Args({1024, 768, 0})
    ->Args({16, 16, 1})
    ->Args({214, 120, 1})
    ->Args({1024, 768, 1});

// Arguments as above; the window is the view (16 x 16 at 7, or 640 x 360).
void BM_Present(benchmark::State &state) {
  auto driver = Driver(state, state.range(2) != 0);
  if (!driver) return;
  const auto w = static_cast<LONG>(state.range(0));
  const auto h = static_cast<LONG>(state.range(1));
  pm::Surface view(w, h, 0x336699);
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {0, 0, w, h}, true, {0, 0});
  driver->Present(1, view, view.Bounds());
  const long before = g_allocations.load();
  pm::Pixel c = 0;
  for (auto _ : state) {
    view.Set(0, 0, ++c);
    driver->Present(1, view, view.Bounds());
  }
  pm::Surface sync;
  driver->ReadScreen({0, 0, 1, 1}, sync);  // the last one has landed
  Allocations(state, before);
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_Present)->Args({112, 112, 0})->Args({640, 360, 0})->Args({112, 112, 1})->Args({640, 360, 1});

// What each fallback query costs: one round trip to ask where the pointer
// is, as the driver asks it (XCB).
void BM_FallbackPointerQuery(benchmark::State &state) {
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    state.SkipWithError("no display");
    return;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (auto _ : state) {
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    benchmark::DoNotOptimize(reply);
    std::free(reply);
  }
  xcb_disconnect(c);
}
BENCHMARK(BM_FallbackPointerQuery);

}  // namespace

BENCHMARK_MAIN();
