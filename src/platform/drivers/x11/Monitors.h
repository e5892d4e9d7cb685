// The X screen's monitors, as RandR 1.5 tells of them (including those made
// with `xrandr --setmonitor`). The two requests are written here as
// RandR's own library writes them (Xlibint.h), so that no library beyond
// Xlib is loaded for one question asked at a placement: a server without
// RandR 1.5 counts the whole root as one monitor.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "drivers/x11/XRect.h"

namespace pm::x11 {

class MonitorList {
 public:
  explicit MonitorList(Display *display) : m_display(display) {}

  // The active monitors, the primary first (else the server's order); empty
  // when the server tells of none. One round trip (two the first time).
  std::vector<XRect> Read();

 private:
  Display *m_display;
  int m_opcode = 0;  // RandR's, once it is known to speak 1.5
  bool m_tried = false;
};

}  // namespace pm::x11
