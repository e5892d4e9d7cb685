// SPDX-License-Identifier: MIT
// The timers of the driver's wait (X11Driver::WaitEvent), apart from X so
// tests can state how the wait picks its end. Each timer tells when its
// work is next due and does the work once due; doing it sets the timer's
// next deadline, or none. The wait ends at the nearest deadline, or at the
// caller's end if that comes first; with neither it waits on its sockets alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace pm::x11 {

// When a timer's work is due, by the driver's clock.
struct Deadline {
  std::uint64_t atMs = 0;
  // The server keeps this timer's time and wakes the wait on a socket of
  // the timer's own: the wait does not end for it, and atMs says only
  // when its answer may be in (the server's clock may lag ours a little).
  bool serverWakes = false;
};

struct WaitTimer {
  std::function<std::optional<Deadline>()> next;  // nullopt: nothing is due until something arms it
  std::function<void(std::uint64_t nowMs)> fire;  // the work, once due
};

inline std::optional<Deadline> At(std::optional<std::uint64_t> ms) {
  return ms ? std::optional(Deadline{.atMs = *ms}) : std::nullopt;
}
inline bool Due(const std::optional<Deadline> &d, std::uint64_t nowMs) { return d && nowMs >= d->atMs; }

// Does the work of each of `timers`, in turn, that is due at `nowMs`, once:
// each is asked when its turn comes, since work done may move another's
// deadline (a pointer query puts off the check for warps).
void FireDue(std::span<const WaitTimer> timers, std::uint64_t nowMs);
// The nearest deadline the wait ends for.
std::optional<std::uint64_t> Nearest(std::span<const WaitTimer> timers);
// poll()'s timeout at `nowMs`: to `until` (a deadline past is 0), no later
// than the caller's `leftMs`; -1, for ever, when neither is given.
int PollTimeout(std::optional<std::uint64_t> until, std::uint64_t nowMs, std::optional<std::uint64_t> leftMs);

}  // namespace pm::x11
