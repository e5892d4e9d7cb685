#include "drivers/x11/ScreenWatch.h"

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
  m_region = XFixesCreateRegion(d, nullptr, 0);
  XFixesSelectSelectionInput(d, x.Root(), x.Atom().compositor,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  CheckCompositor(0);
}

ScreenWatch::~ScreenWatch() {
  if (m_damage) XDamageDestroy(m_x.Get(), m_damage);
  if (m_region) XFixesDestroyRegion(m_x.Get(), m_region);
}

void ScreenWatch::CheckCompositor(std::uint64_t nowMs) {
  m_composited = XGetSelectionOwner(m_x.Get(), m_x.Atom().compositor) != None;
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::Watch(const XRect &area, std::uint64_t nowMs) {
  m_area = area;
  m_throttle.SetArea(area);
  if (!m_available) return;
  if (!area.Empty() && !m_damage) {
    m_damage = XDamageCreate(m_x.Get(), m_x.Root(), XDamageReportNonEmpty);
    m_throttle.SetComposited(m_composited, nowMs);
  } else if (area.Empty() && m_damage) {
    XDamageDestroy(m_x.Get(), m_damage);
    m_damage = 0;
  }
  XFlush(m_x.Get());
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
  XDamageSubtract(m_x.Get(), m_damage, None, m_region);
  int count = 0;
  XRectangle *rects = XFixesFetchRegion(m_x.Get(), m_region, &count);
  m_rects.clear();
  for (int i = 0; i < count; ++i) m_rects.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  if (const auto change = CountedChange(m_rects, m_area, ours)) m_throttle.Changed(*change);
}

}  // namespace pm::x11
