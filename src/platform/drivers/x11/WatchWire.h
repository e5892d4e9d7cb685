// SPDX-License-Identifier: MIT
// The DAMAGE and XFIXES requests and events the screen watch uses, written
// as those extensions' own libraries write them (Xlibint.h), so that
// neither library is loaded for five requests and two events.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "drivers/x11/XRect.h"

namespace pm::x11 {

class WatchWire {
 public:
  // Both extensions at the versions the watch needs (DAMAGE 1.1, XFIXES 2),
  // their events taken into Xlib's queue; nullopt when either is missing.
  static std::optional<WatchWire> Open(Display *d);

  // A damage object on `drawable` reporting every drawing's rectangle.
  XID CreateDamage(Drawable drawable) const;
  void DestroyDamage(XID damage) const;
  // Events when `selection` changes owner, or its window or client goes.
  void SelectSelectionInput(Window window, Atom selection) const;

  struct Damaged {
    XID damage;
    XRect area;
  };
  // Whether `e` is one of the two events.
  bool Owns(const XEvent &e) const { return IsDamage(e) || IsSelectionNotify(e); }
  // What a damage event tells, if `e` is one.
  std::optional<Damaged> AsDamage(const XEvent &e) const;
  bool IsSelectionNotify(const XEvent &e) const;

 private:
  bool IsDamage(const XEvent &e) const;

  WatchWire(Display *d, int damageOpcode, int damageEvent, int fixesOpcode, int fixesEvent)
      : m_d(d),
        m_damageOpcode(damageOpcode),
        m_damageEvent(damageEvent),
        m_fixesOpcode(fixesOpcode),
        m_fixesEvent(fixesEvent) {}

  Display *m_d;
  int m_damageOpcode, m_damageEvent, m_fixesOpcode, m_fixesEvent;
};

}  // namespace pm::x11
