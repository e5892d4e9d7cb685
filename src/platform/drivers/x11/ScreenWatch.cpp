// SPDX-License-Identifier: MIT
#include "drivers/x11/ScreenWatch.h"

#include <algorithm>

namespace pm::x11 {

ScreenWatch::ScreenWatch(XConnection &x) : m_x(x), m_wire(WatchWire::Open(x.Get())) {
  if (!m_wire) return;
  m_wire->SelectSelectionInput(x.Root(), x.Atom().compositor);
  CheckCompositor(0);
}

ScreenWatch::~ScreenWatch() { StopDamage(); }

void ScreenWatch::CheckCompositor(std::uint64_t nowMs) {
  m_composited = XGetSelectionOwner(m_x.Get(), m_x.Atom().compositor) != None;
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::Watch(const XRect &area, std::uint64_t nowMs) {
  const bool moved = !m_area.Empty() && area != m_area;
  m_area = area;
  m_throttle.SetArea(area);
  if (!m_wire) return;
  if (area.Empty()) {
    StopDamage();
    m_resumeAt.reset();
  } else if (moved) {
    StopDamage();
    m_resumeAt = nowMs + kRestMs;
  } else if (!m_damage && !m_resumeAt) {
    StartDamage(nowMs);
  }
  // Sent with the next flush.
}

void ScreenWatch::StartDamage(std::uint64_t nowMs) {
  m_damage = m_wire->CreateDamage(m_x.Root());
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::StopDamage() {
  if (!m_damage) return;
  m_wire->DestroyDamage(m_damage);
  m_damage = 0;
}

std::optional<XRect> ScreenWatch::Due(std::uint64_t nowMs) {
  if (m_resumeAt && nowMs >= *m_resumeAt) {
    m_resumeAt.reset();
    StartDamage(nowMs);  // which the server answers with the whole screen's damage, once
  }
  return m_throttle.Due(nowMs);
}

std::optional<std::uint64_t> ScreenWatch::Deadline() const {
  std::optional<std::uint64_t> at = m_throttle.Deadline();
  if (m_resumeAt) at = at ? std::min(*at, *m_resumeAt) : *m_resumeAt;
  return at;
}

bool ScreenWatch::Wants(const XEvent &e) const { return m_wire && m_wire->Owns(e); }

void ScreenWatch::Handle(const XEvent &e, std::span<const XRect> ours, std::uint64_t nowMs) {
  if (m_wire->IsSelectionNotify(e)) {
    CheckCompositor(nowMs);
    return;
  }
  const auto notice = m_wire->AsDamage(e);
  if (!notice || !m_damage || notice->damage != m_damage) return;  // from a damage object already gone
  if (const auto change = CountedChange({&notice->area, 1}, m_area, ours)) m_throttle.Changed(*change);
}

}  // namespace pm::x11
