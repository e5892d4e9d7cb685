// SPDX-License-Identifier: MIT
// Where top-level windows go on a screen of several monitors. The root of an
// X screen is the bounding box of its monitors, so parts of it (a corner
// beside a shorter monitor) are shown by none; a window there is lost to
// the user. Panels reserve strips along a monitor's edges, and a window
// there sits under the panel. Monitors are given primary first, in the
// platform's coordinates.
#pragma once

#include <optional>
#include <vector>

#include "os2def.h"

namespace pm {

// A monitor, and the part of it the desktop leaves to windows.
struct MonitorArea {
  RECTL monitor;
  RECTL work;
};

// The monitors with their work areas (a missing or stray work area: the whole monitor).
std::vector<MonitorArea> MonitorAreas(const std::vector<RECTL> &monitors, const std::vector<RECTL> &workAreas);

// The lower-left corner a window of `frame`'s size should have instead, so
// that it lies wholly in a monitor's work area; nullopt when some part of it
// is on a monitor and none under a panel (or there are no monitors). A
// window under a panel keeps its distance from the edge it is near, counted
// from the work area's edge instead of the monitor's: the program's places
// are measured from the corner of the desktop. Inside `screen`, where no
// monitor shows it, a place is the program's choice measured from the
// screen's corner (the first start's default), and so measured from the
// primary's work area's corner instead; beyond the screen (a monitor that is
// gone, a place stored elsewhere) it goes to the nearest monitor.
std::optional<POINTL> PlaceOnAMonitor(const RECTL &frame, const std::vector<MonitorArea> &monitors,
                                      const RECTL &screen);

}  // namespace pm
