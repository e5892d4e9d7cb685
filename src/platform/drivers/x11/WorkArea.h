// SPDX-License-Identifier: MIT
// The part of each monitor the desktop leaves to windows: the monitor less
// the strips its panels reserve (their _NET_WM_STRUT_PARTIAL, or
// _NET_WM_STRUT), and within the window manager's _NET_WORKAREA where it
// publishes one. A manager's work area is one rectangle for the whole root,
// and some (i3) publish none; the panels' struts say which monitor they are on.
#pragma once

#include <functional>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drivers/x11/XConnection.h"
#include "drivers/x11/XRect.h"

namespace pm::x11 {

// _NET_WM_STRUT_PARTIAL's twelve numbers: left, right, top, bottom, then the
// span along its edge of each (left's start and end y, right's, top's start
// and end x, bottom's).
using Strut = std::array<std::uint32_t, 12>;

// A strut from a property's words: twelve of STRUT_PARTIAL, or four of
// STRUT (each reaching along its whole edge); nullopt for any other count.
std::optional<Strut> StrutFromWords(std::span<const std::uint32_t> words);

// Each monitor's work area, in the monitors' order. A work area that leaves
// a monitor nothing is not taken (the monitor is kept whole).
std::vector<XRect> WorkAreasOf(std::span<const XRect> monitors, std::span<const Strut> struts,
                               const std::optional<XRect> &managers, const XRect &root);

class WorkAreaReader {
 public:
  explicit WorkAreaReader(XConnection &x) : m_x(x) {}

  // Reads the struts of the root's windows and of theirs (a reparenting
  // manager's frames hold the panels) and the manager's work area for the
  // current desktop: two round trips, three where the root's windows have
  // windows of their own; one where the root holds none but `ours`, which
  // reserve nothing. `monitors` is asked once the first questions are out,
  // so that its own go in their flight.
  std::vector<XRect> Read(const std::function<std::vector<XRect>()> &monitors,
                          const std::function<bool(xcb_window_t)> &ours = {});
  std::vector<XRect> Read(std::span<const XRect> monitors) {
    return Read([monitors] { return std::vector<XRect>(monitors.begin(), monitors.end()); });
  }

 private:
  XConnection &m_x;
};

}  // namespace pm::x11
