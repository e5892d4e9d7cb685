// SPDX-License-Identifier: MIT
// The X screen's monitors, as RandR 1.5 tells of them (including those made
// with `xrandr --setmonitor`): a server without RandR 1.5 counts the whole
// root as one monitor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drivers/x11/XConnection.h"
#include "drivers/x11/XRect.h"

namespace pm::x11 {

// The monitors in the words that follow a GetMonitors answer's header,
// `count` as the header tells: the primary first, empty ones left out, and
// each within `root`: one that misses it is dropped, one that reaches past
// it is cut to it. The server's words are trusted no further than they
// reach: a record cut short ends the list.
std::vector<XRect> MonitorsFromAnswer(std::span<const std::uint32_t> words, std::uint32_t count, const XRect &root);

class MonitorList {
 public:
  explicit MonitorList(XConnection &x) : m_x(x) {}

  // The active monitors, the primary first (else the server's order); empty
  // when the server tells of none. One round trip (two the first time);
  // none when asked again before the driver has taken an event since (the
  // work areas and the monitors, asked in turn for one placement).
  std::vector<XRect> Read();

 private:
  XConnection &m_x;
  std::optional<Extension> m_randr;  // once it is known to speak 1.5
  bool m_tried = false;
  std::vector<XRect> Ask();
  struct Kept {
    unsigned long handed;  // XConnection::Handed() when read
    std::vector<XRect> monitors;
  };
  std::optional<Kept> m_kept;
};

}  // namespace pm::x11
