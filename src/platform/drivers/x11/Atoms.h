// SPDX-License-Identifier: MIT
// The atoms the driver uses, interned in one round trip.
#pragma once

#include <xcb/xcb.h>

namespace pm::x11 {

class XConnection;

struct Atoms {
  xcb_atom_t wmProtocols = 0;
  xcb_atom_t wmDeleteWindow = 0;
  xcb_atom_t wmState = 0;
  xcb_atom_t motifWmHints = 0;
  xcb_atom_t netWmName = 0;
  xcb_atom_t netWmIcon = 0;
  xcb_atom_t netWmState = 0;
  xcb_atom_t netWmStateSkipTaskbar = 0;
  xcb_atom_t netWmWindowType = 0;
  xcb_atom_t netWmWindowTypeNormal = 0;
  xcb_atom_t netWmWindowTypePopupMenu = 0;
  xcb_atom_t netWmWindowTypeDialog = 0;
  xcb_atom_t netWmPid = 0;
  xcb_atom_t netWmPing = 0;
  xcb_atom_t netWmUserTime = 0;
  xcb_atom_t netWmStateSkipPager = 0;
  xcb_atom_t netWmStateHidden = 0;
  xcb_atom_t netWmWindowTypeUtility = 0;
  xcb_atom_t netWmIconName = 0;
  xcb_atom_t netWorkarea = 0;
  xcb_atom_t netCurrentDesktop = 0;
  xcb_atom_t netWmStrut = 0;
  xcb_atom_t netWmStrutPartial = 0;
  xcb_atom_t netFrameExtents = 0;
  xcb_atom_t netRequestFrameExtents = 0;
  xcb_atom_t netSupported = 0;
  xcb_atom_t utf8String = 0;
  xcb_atom_t compositor = 0;  // _NET_WM_CM_S<screen>

  // Every name asked at once, then every answer taken; an atom the
  // server did not give is 0.
  static Atoms Intern(XConnection &x, int screen);
};

}  // namespace pm::x11
