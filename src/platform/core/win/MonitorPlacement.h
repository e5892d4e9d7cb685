// SPDX-License-Identifier: MIT
// Where top-level windows go on a screen of several monitors. The root of an
// X screen is the bounding box of its monitors, so parts of it (a corner
// beside a shorter monitor) are shown by none; a window there is lost to
// the user. Monitors are given primary first, in the platform's coordinates.
#pragma once

#include <optional>
#include <vector>

#include "os2def.h"

namespace pm {

// The lower-left corner a window of `frame`'s size should have instead, so
// that it lies wholly on a monitor; nullopt when some part of it is on one
// already (or there are no monitors). Inside `screen`, where a place is the
// program's choice measured from the screen's corner (the first start's
// default), it is measured from the primary monitor's corner instead; beyond
// the screen (a monitor that is gone, a place stored elsewhere) it goes to
// the nearest monitor.
std::optional<POINTL> PlaceOnAMonitor(const RECTL &frame, const std::vector<RECTL> &monitors, const RECTL &screen);

}  // namespace pm
