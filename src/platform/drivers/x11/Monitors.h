// SPDX-License-Identifier: MIT
// The X screen's monitors, as RandR 1.5 tells of them (including those made
// with `xrandr --setmonitor`). The two requests are written here as
// RandR's own library writes them (Xlibint.h), so that no library beyond
// Xlib is loaded for one question asked at a placement: a server without
// RandR 1.5 counts the whole root as one monitor.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <span>
#include <vector>

#include "drivers/x11/XRect.h"

namespace pm::x11 {

// The monitors in the words that follow a GetMonitors answer's header,
// `count` as the header tells: the primary first, empty ones left out. The
// server's words are trusted no further than they reach: a record cut
// short ends the list.
std::vector<XRect> MonitorsFromAnswer(std::span<const std::uint32_t> words, std::uint32_t count);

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
