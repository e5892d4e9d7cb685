// SPDX-License-Identifier: MIT
// The atoms the driver uses, interned in one round trip.
#pragma once

#include <X11/Xlib.h>

namespace pm::x11 {

struct Atoms {
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  Atom wmState = 0;
  Atom motifWmHints = 0;
  Atom netWmName = 0;
  Atom netWmIcon = 0;
  Atom netWmState = 0;
  Atom netWmStateSkipTaskbar = 0;
  Atom netWmWindowType = 0;
  Atom netWmWindowTypeNormal = 0;
  Atom netWmWindowTypePopupMenu = 0;
  Atom netWmWindowTypeDialog = 0;
  Atom netWmPid = 0;
  Atom netWmPing = 0;
  Atom netWmUserTime = 0;
  Atom netWmStateSkipPager = 0;
  Atom netWmStateHidden = 0;
  Atom netWmWindowTypeUtility = 0;
  Atom netWmIconName = 0;
  Atom utf8String = 0;
  Atom compositor = 0;  // _NET_WM_CM_S<screen>

  static Atoms Intern(Display *display, int screen);
};

}  // namespace pm::x11
