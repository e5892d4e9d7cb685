// SPDX-License-Identifier: MIT
// The rules of the screen-change notice, apart from X so tests can state
// them: which damage counts, and how often the runtime hears of it.
//
// Damage counts only where it meets the watched area and lies outside the
// runtime's own windows: a magnifier's view damages the root on every
// repaint, and counting that would make it repaint forever. Notices come at
// most once a display refresh, carrying everything that changed since the
// last one. Under a compositing manager damage can come late or not at all,
// so a notice for the whole area also comes at a low steady rate there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "drivers/x11/Coordinates.h"

namespace pm::x11 {

// The bounding box of what `damage` changed inside `watched` and outside
// every one of `ours`; nullopt when nothing counts.
std::optional<XRect> CountedChange(std::span<const XRect> damage, const XRect &watched, std::span<const XRect> ours);

class ChangeThrottle {
 public:
  static constexpr std::uint64_t kRefreshMs = 16;
  static constexpr std::uint64_t kCompositedMs = 200;

  void SetArea(const XRect &watched) { m_area = watched; }
  void SetComposited(bool composited, std::uint64_t nowMs);
  void Changed(const XRect &change);
  // What to report now, if anything; it is then reported.
  std::optional<XRect> Take(std::uint64_t nowMs);
  // When Take will next have something, if ever.
  std::optional<std::uint64_t> Deadline() const;

 private:
  XRect m_area;
  std::optional<XRect> m_pending;
  std::uint64_t m_last = 0;
  bool m_reported = false;  // m_last means something
  bool m_composited = false;
  std::uint64_t m_lastSteady = 0;
};

}  // namespace pm::x11
