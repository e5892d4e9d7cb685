// SPDX-License-Identifier: MIT
// Whether the server is a rootless XWayland, told at the start. There the
// X server holds no picture of the desktop: the root cannot be read (the
// server answers BadMatch), only each X window's own contents can.
//
// The question is the root's read itself, a 1 x 1 block sent with the
// start's other requests, so a server whose root reads works (bare X, and
// a rootful XWayland, which has a desktop of its own) pays no round trip
// more. Only when that read is refused is the server asked what it is: the
// XWAYLAND extension where it has one (Xwayland 23.1 on), else the RandR
// outputs' names, which Xwayland has called "XWAYLAND<n>" since its first
// release and still does (Debian 12's Xwayland 22.1 has no such extension).
#pragma once

#include <xcb/xcb.h>

#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class XWaylandCheck {
 public:
  // Sends the questions; the answers wait for Rootless.
  explicit XWaylandCheck(XConnection &x);
  // Whether the root cannot be read because the server is a rootless XWayland.
  bool Rootless();

 private:
  bool OutputsNamedXWayland();

  XConnection &m_x;
  xcb_get_image_cookie_t m_root;
  xcb_query_extension_cookie_t m_extension;
};

}  // namespace pm::x11
