// SPDX-License-Identifier: MIT
// Counts heap allocations by replacing the global allocation functions.
// Include it in exactly one source file of a benchmark program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long> g_allocations{0};

// Allocations so far; the difference across a loop is its count.
inline long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace bench

// GCC takes free() on what operator new returned for a mismatch; here it is the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
