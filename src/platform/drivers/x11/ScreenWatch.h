// SPDX-License-Identifier: MIT
// Notice of changes to the screen under a watched area, from the DAMAGE
// extension on the root window: the server sends the rectangle of each
// drawing, which carries all we need with no request of ours, so even the
// view's own repaints, which damage the root too, cost no round trip. We
// keep what counts (ChangeNotice.h) and let the throttle decide when the
// runtime hears of it. The damage object exists only while an
// area is watched, so an unwatched screen costs nothing; and it rests while
// the area moves (the pointer moving, each move repainting the view
// anyway), so that a moving view's own repaints wake nobody. When the area
// has kept still for kRestMs the watch resumes: a new damage object starts
// with the whole screen damaged, which makes one notice for the whole area,
// for whatever changed meanwhile. Whether a
// compositing manager runs is followed through XFixes selection events on
// its _NET_WM_CM_S<screen> selection.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <span>

#include "drivers/x11/ChangeNotice.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class ScreenWatch {
 public:
  static constexpr std::uint64_t kRestMs = 50;

  explicit ScreenWatch(XConnection &x);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch &) = delete;
  ScreenWatch &operator=(const ScreenWatch &) = delete;

  // The server has DAMAGE 1.1 and XFIXES 2.
  bool Available() const { return m_damageExt && m_fixesExt; }
  // `area` in X's root coordinates; empty stops watching.
  void Watch(const XRect &area, std::uint64_t nowMs);
  // Takes the compositor's selection owner asked at the start, which comes
  // with the start's next flight (the driver's own questions) rather than
  // one of its own; each of the calls below takes it if nobody has.
  void TakeOwnerAsked();
  // Whether `e` is one of this watch's events, which Handle takes; `ours`
  // are the runtime's own windows on the screen.
  bool Wants(const xcb_generic_event_t &e) const;
  void Handle(const xcb_generic_event_t &e, std::span<const XRect> ours, std::uint64_t nowMs);
  // What to report now, if anything (ChangeThrottle::Take), after resuming
  // a rested watch that is due.
  std::optional<XRect> Take(std::uint64_t nowMs);
  // When Take will next have something to do, if ever.
  std::optional<std::uint64_t> Deadline() const;

 private:
  void CheckCompositor(std::uint64_t nowMs);
  void TakeCompositor(xcb_get_selection_owner_cookie_t asked, std::uint64_t nowMs);
  void StartDamage(std::uint64_t nowMs);
  void StopDamage();

  XConnection &m_x;
  std::optional<Extension> m_damageExt;  // both or neither
  std::optional<Extension> m_fixesExt;
  bool m_composited = false;
  std::optional<xcb_get_selection_owner_cookie_t> m_ownerAsked;
  std::uint32_t m_damage = 0;
  XRect m_area;
  ChangeThrottle m_throttle;
  std::optional<std::uint64_t> m_resumeAt;  // a moved area's watch resting until then
};

}  // namespace pm::x11
