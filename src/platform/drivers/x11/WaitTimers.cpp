// SPDX-License-Identifier: MIT
#include "drivers/x11/WaitTimers.h"

#include <algorithm>
#include <limits>

namespace pm::x11 {

void FireDue(std::span<const WaitTimer> timers, std::uint64_t nowMs) {
  for (const WaitTimer &t : timers) {
    if (Due(t.next(), nowMs)) t.fire(nowMs);
  }
}

std::optional<std::uint64_t> Nearest(std::span<const WaitTimer> timers) {
  std::optional<std::uint64_t> nearest;
  for (const WaitTimer &t : timers) {
    const auto d = t.next();
    // value_or makes the first deadline found its own rival, so an empty `nearest` never counts as
    // time 0.
    if (d && !d->serverWakes) nearest = std::min(nearest.value_or(d->atMs), d->atMs);
  }
  return nearest;
}

int PollTimeout(std::optional<std::uint64_t> until, std::uint64_t nowMs, std::optional<std::uint64_t> leftMs) {
  std::optional<std::uint64_t> ms = leftMs;
  // Compared before subtracting, since the unsigned difference would wrap: at 1000, `until` 1250
  // with 100 left gives 100, and `until` 900 gives 0.
  if (until) ms = std::min(ms.value_or(std::numeric_limits<std::uint64_t>::max()), *until > nowMs ? *until - nowMs : 0);
  if (!ms) return -1;
  // Cut to the largest int, as a negative timeout would make poll() wait for ever.
  return static_cast<int>(std::min<std::uint64_t>(*ms, std::numeric_limits<int>::max()));
}

}  // namespace pm::x11
