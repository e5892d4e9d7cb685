// The X screen's monitors, as RandR 1.5 tells of them (including those made
// with `xrandr --setmonitor`). libXrandr is loaded on first use, so that a
// system without it still runs: the whole root then counts as one monitor.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "drivers/x11/Geometry.h"

namespace pm::x11 {

class MonitorList {
 public:
  explicit MonitorList(Display *display);
  ~MonitorList();
  MonitorList(const MonitorList &) = delete;
  MonitorList &operator=(const MonitorList &) = delete;

  // The active monitors, the primary first (else the server's order); empty
  // when the server or the library tells of none. One round trip.
  std::vector<XRect> Read();

 private:
  struct Library;
  Display *m_display;
  std::unique_ptr<Library> m_library;
  bool m_tried = false;
};

}  // namespace pm::x11
