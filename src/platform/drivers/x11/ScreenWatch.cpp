#include "drivers/x11/ScreenWatch.h"

#include <algorithm>

namespace pm::x11 {

ScreenWatch::ScreenWatch(XConnection &x) : m_x(x) {
  Display *d = x.Get();
  int damageError = 0;
  int fixesError = 0;
  int major = 0;
  int minor = 0;
  if (!XDamageQueryExtension(d, &m_damageEvent, &damageError) || !XDamageQueryVersion(d, &major, &minor)) return;
  if (!XFixesQueryExtension(d, &m_fixesEvent, &fixesError)) return;
  major = 2;
  minor = 0;
  if (!XFixesQueryVersion(d, &major, &minor) || major < 2) return;
  m_available = true;
  XFixesSelectSelectionInput(d, x.Root(), x.Atom().compositor,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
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
  if (!m_available) return;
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
  m_damage = XDamageCreate(m_x.Get(), m_x.Root(), XDamageReportRawRectangles);
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::StopDamage() {
  if (!m_damage) return;
  XDamageDestroy(m_x.Get(), m_damage);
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

bool ScreenWatch::Wants(const XEvent &e) const {
  return m_available && (e.type == m_fixesEvent + XFixesSelectionNotify || e.type == m_damageEvent + XDamageNotify);
}

void ScreenWatch::Handle(const XEvent &e, std::span<const XRect> ours, std::uint64_t nowMs) {
  if (e.type == m_fixesEvent + XFixesSelectionNotify) {
    CheckCompositor(nowMs);
    return;
  }
  const auto &notice = reinterpret_cast<const XDamageNotifyEvent &>(e);
  if (!m_damage || notice.damage != m_damage) return;  // from a damage object already gone
  const XRect damaged{notice.area.x, notice.area.y, notice.area.width, notice.area.height};
  if (const auto change = CountedChange({&damaged, 1}, m_area, ours)) m_throttle.Changed(*change);
}

}  // namespace pm::x11
