// SPDX-License-Identifier: MIT
#include "drivers/x11/ScreenWatch.h"

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>

namespace pm::x11 {

namespace {

// Whether the server speaks at least `major`.`minor`, from its answer.
template <typename Reply>
bool AtLeast(const Reply &reply, std::uint32_t major, std::uint32_t minor) {
  // A higher major passes whatever its minor: 3.0 meets 2.0, while 1.9 does not. A missing reply
  // counts as too old.
  return reply && (reply->major_version > major || (reply->major_version == major && reply->minor_version >= minor));
}

}  // namespace

// The extension records are stored only at the very end, once both versions are known to suffice,
// so each earlier return leaves them unset.
ScreenWatch::ScreenWatch(XConnection &x) : m_x(x) {
  auto damage = x.Query(&xcb_damage_id, XCB_DAMAGE_NOTIFY + 1);
  auto fixes = x.Query(&xcb_xfixes_id, XCB_XFIXES_CURSOR_NOTIFY + 1);
  if (!damage || !fixes) return;
  // DAMAGE 1.1 leans on XFIXES, which is asked first, as its library does.
  // The selection's events and its owner are asked with the versions, in
  // one round trip; a server too old for them refuses the first: no news.
  const unsigned int fixesEarly = x.TakeAsked(XConnection::Asked::XFixes);
  // A nonzero value is the sequence of a version request already sent: it is wrapped in a cookie
  // and its answer awaited, instead of asking again.
  const unsigned int damageEarly = x.TakeAsked(XConnection::Asked::Damage);
  const auto fixesAsked =
      fixesEarly != 0 ? xcb_xfixes_query_version_cookie_t{fixesEarly} : xcb_xfixes_query_version(x.Get(), 2, 0);
  const auto damageAsked =
      damageEarly != 0 ? xcb_damage_query_version_cookie_t{damageEarly} : xcb_damage_query_version(x.Get(), 1, 1);
  const auto select = xcb_xfixes_select_selection_input(x.Get(), x.Root(), x.Atom().compositor,
                                                        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  const auto owner = xcb_get_selection_owner(x.Get(), x.Atom().compositor);
  const auto fixesVersion = x.Answer<xcb_xfixes_query_version_reply_t>(fixesAsked, xcb_xfixes_query_version_reply);
  const auto damageVersion = x.Answer<xcb_damage_query_version_reply_t>(damageAsked, xcb_damage_query_version_reply);
  const bool speaks = AtLeast(fixesVersion, 2, 0) && AtLeast(damageVersion, 1, 1);
  if (!speaks) x.MayFail(select.sequence);
  // Kept even when the versions fall short, so that the answer is still collected; TakeOwnerAsked
  // does that at the first later call that needs it.
  m_ownerAsked = owner;
  if (!speaks) return;
  m_damageExt = damage;
  m_fixesExt = fixes;
}

ScreenWatch::~ScreenWatch() { StopDamage(); }

void ScreenWatch::TakeOwnerAsked() {
  if (!m_ownerAsked) return;
  const auto asked = *m_ownerAsked;
  m_ownerAsked.reset();
  TakeCompositor(asked, 0);
}

void ScreenWatch::CheckCompositor(std::uint64_t nowMs) {
  // The older answer is taken first, so that the fresh one has the last word on m_composited.
  TakeOwnerAsked();
  TakeCompositor(xcb_get_selection_owner(m_x.Get(), m_x.Atom().compositor), nowMs);
}

void ScreenWatch::TakeCompositor(xcb_get_selection_owner_cookie_t asked, std::uint64_t nowMs) {
  const auto owner = m_x.Answer<xcb_get_selection_owner_reply_t>(asked, xcb_get_selection_owner_reply);
  // A failed query counts as no compositor.
  m_composited = owner && owner->owner != XCB_NONE;
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::Watch(const XRect &area, std::uint64_t nowMs) {
  TakeOwnerAsked();
  // A first area, coming after an empty one, is no move: its damage object is made at once. A
  // changed one waits for rest.
  const bool moved = !m_area.Empty() && area != m_area;
  m_area = area;
  m_throttle.SetArea(area);
  if (!Available()) return;
  if (area.Empty()) {
    StopDamage();
    m_resumeAt.reset();
  } else if (moved) {
    StopDamage();
    // Each further move pushes the start back: moves at 1000 and 1100 leave it at 1100 + kRestMs,
    // so no damage object exists while the area keeps moving.
    m_resumeAt = nowMs + kRestMs;
  } else if (!m_damage && !m_resumeAt) {
    StartDamage(nowMs);
  }
  // Sent with the next flush.
}

void ScreenWatch::StartDamage(std::uint64_t nowMs) {
  // Callers see to it that no damage object exists here, or its id would be lost: m_resumeAt is
  // set only while m_damage is 0.
  m_damage = xcb_generate_id(m_x.Get());
  xcb_damage_create(m_x.Get(), m_damage, m_x.Root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  m_throttle.SetComposited(m_composited, nowMs);
}

void ScreenWatch::StopDamage() {
  if (!m_damage) return;
  xcb_damage_destroy(m_x.Get(), m_damage);
  // Zero also makes Handle drop notices of the old object that were already queued.
  m_damage = 0;
}

std::optional<XRect> ScreenWatch::Take(std::uint64_t nowMs) {
  TakeOwnerAsked();
  if (m_resumeAt && nowMs >= *m_resumeAt) {
    m_resumeAt.reset();
    StartDamage(nowMs);  // which the server answers with the whole screen's damage, once
  }
  return m_throttle.Take(nowMs);
}

std::optional<std::uint64_t> ScreenWatch::Deadline() const {
  std::optional<std::uint64_t> at = m_throttle.Deadline();
  // The delayed start needs a wake-up of its own: with the throttle due at 520 and the start at
  // 500 this gives 500, and with no throttle deadline the start's time alone.
  if (m_resumeAt) at = at ? std::min(*at, *m_resumeAt) : *m_resumeAt;
  return at;
}

bool ScreenWatch::Wants(const xcb_generic_event_t &e) const {
  if (!Available()) return false;
  // The top bit marks events sent by another client; without the mask those would match no type.
  const int type = e.response_type & 0x7F;
  return type == m_damageExt->firstEvent + XCB_DAMAGE_NOTIFY ||
         type == m_fixesExt->firstEvent + XCB_XFIXES_SELECTION_NOTIFY;
}

void ScreenWatch::Handle(const xcb_generic_event_t &e, std::span<const XRect> ours, std::uint64_t nowMs) {
  TakeOwnerAsked();
  // Wants must have accepted the event: the extension record is read unchecked, and whatever is
  // not a selection notice is taken for damage.
  if ((e.response_type & 0x7F) == m_fixesExt->firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
    CheckCompositor(nowMs);  // only that it changed matters: who owns it is asked
    return;
  }
  const auto &notice = reinterpret_cast<const xcb_damage_notify_event_t &>(e);
  if (!m_damage || notice.damage != m_damage) return;  // from a damage object already gone
  const XRect area{notice.area.x, notice.area.y, notice.area.width, notice.area.height};
  // Damage is reported for the whole root, so CountedChange gets the watched area and our own
  // windows to judge it by; without a result the throttle hears nothing.
  if (const auto change = CountedChange({&area, 1}, m_area, ours)) m_throttle.Changed(*change);
}

}  // namespace pm::x11
