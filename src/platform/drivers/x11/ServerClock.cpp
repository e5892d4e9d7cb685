// SPDX-License-Identifier: MIT
#include "drivers/x11/ServerClock.h"

namespace pm::x11 {

std::uint64_t ServerClock::NowMs() const {
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint64_t ServerClock::FromServer(std::uint32_t serverMs) { return FromServer(serverMs, NowMs()); }

std::uint64_t ServerClock::FromServer(std::uint32_t serverMs, std::uint64_t nowMs) {
  // Events may come a little out of order; only a big step back is a wrap.
  if (m_offset && serverMs < m_last && m_last - serverMs > 0x80000000u) ++m_wraps;
  if (!m_offset || serverMs > m_last || m_last - serverMs > 0x80000000u) m_last = serverMs;
  const auto unfolded = static_cast<std::int64_t>((m_wraps << 32) | serverMs);
  if (!m_offset) m_offset = static_cast<std::int64_t>(nowMs) - unfolded;
  const std::int64_t t = unfolded + *m_offset;
  return t > 0 ? static_cast<std::uint64_t>(t) : 0;
}

}  // namespace pm::x11
