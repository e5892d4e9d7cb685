// SPDX-License-Identifier: MIT
// When the driver asks where a moving pointer is: raw motion wakes it on
// every move the server makes (a fast mouse makes a thousand a second),
// while a display shows sixty pictures. The first move after a rest is
// asked for at once, so it shows at once; the moves after it share one
// query a display refresh, which reads the latest place, so the last move
// of a burst is never lost, only late by less than a refresh. Until the
// refresh after a query ends the driver reads nothing (Quiet): the moves
// meanwhile wait in the socket and are read together, so a fast mouse
// wakes it once a refresh, not once a move.
#pragma once

#include <cstdint>
#include <optional>

#include "drivers/x11/ChangeNotice.h"

namespace pm::x11 {

class MotionPace {
 public:
  static constexpr std::uint64_t kRefreshMs = ChangeThrottle::kRefreshMs;

  void Moved() { m_pending = true; }
  // The query asked at `nowMs`, once its Deadline has come.
  void Asked(std::uint64_t nowMs) {
    m_pending = false;
    m_asked = true;
    m_lastMs = nowMs;
  }
  // Within a refresh of the last query: reading would find only moves
  // that must wait anyway.
  bool Quiet(std::uint64_t nowMs) const { return m_asked && nowMs < m_lastMs + kRefreshMs; }
  std::uint64_t QuietUntil() const { return m_lastMs + kRefreshMs; }
  // When to ask, if anything moved: at once after a rest.
  std::optional<std::uint64_t> Deadline() const {
    if (!m_pending) return std::nullopt;
    return m_asked ? m_lastMs + kRefreshMs : 0;
  }

 private:
  bool m_pending = false;
  bool m_asked = false;  // m_lastMs means something
  std::uint64_t m_lastMs = 0;
};

}  // namespace pm::x11
