// SPDX-License-Identifier: MIT
#include "drivers/x11/ChangeNotice.h"

#include <algorithm>

#include "gfx/Region.h"

namespace pm::x11 {

namespace {

// Region does not mind which way y runs, so X's rectangles go in as they are.
RECTL AsRect(const XRect &r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
// AsRect put X's top edge in yBottom, so yBottom comes back as y with no flip.
XRect FromRect(const RECTL &r) {
  return {r.xLeft, r.yBottom, static_cast<int>(RectWidth(r)), static_cast<int>(RectHeight(r))};
}

// Both must be non-empty: an empty one at (0, 0) would stretch the box to the origin. Changed
// drops empty ones first.
XRect Bounds(const XRect &a, const XRect &b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::optional<XRect> CountedChange(std::span<const XRect> damage, const XRect &watched, std::span<const XRect> ours) {
  Region counted;
  for (const XRect &d : damage) {
    const XRect part = Intersect(d, watched);
    if (!part.Empty()) counted.Union(AsRect(part));
  }
  // Subtracted only after all the damage is in, or a later rectangle could add an own window's
  // area back.
  for (const XRect &w : ours) {
    if (counted.Empty()) break;
    if (!w.Empty()) counted.Subtract(AsRect(w));
  }
  if (counted.Empty()) return std::nullopt;
  // The box may still cover own windows: damage from 0 to 100 less a window from 40 to 60 is
  // reported as 0 to 100.
  return FromRect(counted.Bounds());
}

void ChangeThrottle::SetComposited(bool composited, std::uint64_t nowMs) {
  // Only the switch to composited starts the steady clock; repeated calls with true do not
  // postpone the next notice.
  if (composited && !m_composited) m_lastSteady = nowMs;
  m_composited = composited;
}

void ChangeThrottle::Changed(const XRect &change) {
  if (change.Empty()) return;
  m_pending = m_pending ? Bounds(*m_pending, change) : change;
}

std::optional<XRect> ChangeThrottle::Take(std::uint64_t nowMs) {
  if (m_area.Empty()) {
    m_pending.reset();
    return std::nullopt;
  }
  if (m_composited && nowMs >= m_lastSteady + kCompositedMs) {
    m_lastSteady = nowMs;
    // The whole area replaces what was pending. If the refresh limit below holds it back, it stays
    // pending for a later Take.
    m_pending = m_area;
  }
  // After a report at 1000, a change at 1005 waits until 1016; the very first report waits for
  // nothing.
  if (!m_pending || (m_reported && nowMs < m_last + kRefreshMs)) return std::nullopt;
  const XRect out = *m_pending;
  m_pending.reset();
  m_last = nowMs;
  m_reported = true;
  return out;
}

std::optional<std::uint64_t> ChangeThrottle::Deadline() const {
  if (m_area.Empty()) return std::nullopt;
  std::optional<std::uint64_t> at;
  // 0 lies in the past for any clock value, so a first report is due at once.
  if (m_pending) at = m_reported ? m_last + kRefreshMs : 0;
  if (m_composited) at = at ? std::min(*at, m_lastSteady + kCompositedMs) : m_lastSteady + kCompositedMs;
  return at;
}

}  // namespace pm::x11
