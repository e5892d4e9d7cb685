// SPDX-License-Identifier: MIT
// The driver's clock, and the X server's timestamps on it. Input carries
// the server's time, so double clicks are timed as the user made them and
// not as the events happened to be read. The two clocks are tied together
// once, by Tie with the server's time of a moment just now (or else at the
// first timestamp), and the server's 32-bit wrap is unfolded.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pm::x11 {

class ServerClock {
 public:
  ServerClock() : m_start(std::chrono::steady_clock::now()) {}

  std::uint64_t NowMs() const;
  void Tie(std::uint32_t serverMs) { FromServer(serverMs); }
  std::uint64_t FromServer(std::uint32_t serverMs);
  // The same, given what NowMs() said when the first timestamp came (tests).
  std::uint64_t FromServer(std::uint32_t serverMs, std::uint64_t nowMs);

 private:
  std::chrono::steady_clock::time_point m_start;
  std::optional<std::int64_t> m_offset;  // driver time minus unfolded server time
  std::uint32_t m_last = 0;
  std::uint64_t m_wraps = 0;
};

}  // namespace pm::x11
