// SPDX-License-Identifier: MIT
// Pointer motion anywhere on the screen, from XInput2 raw events selected on
// the root. Raw events come even while another client grabs the pointer
// (from version 2.1 on, which is why we announce 2.2); each is only a
// wake-up: the driver asks where the pointer is once a burst. Warps of the
// pointer make no raw events, hence the driver's slow fallback query.
//
// A wake-up needs nothing of the event but its kind, so the two requests
// and the event's conversion are written here as XInput's own library
// writes them (Xlibint.h), and that library is not loaded.
#pragma once

#include <X11/Xlib.h>

#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class RawMotion {
 public:
  explicit RawMotion(XConnection &x);

  bool Available() const { return m_opcode != 0; }
  bool Is(const XEvent &e) const;

 private:
  int m_opcode = 0;
};

}  // namespace pm::x11
