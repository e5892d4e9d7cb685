// SPDX-License-Identifier: MIT
// Moving and sizing a frame with the pointer (WM_TRACKFRAME).
//
// The frame asks itself for the rules with WM_QUERYTRACKINFO, then Run()
// holds the pointer capture and runs a loop of its own: pointer moves and
// the release of button 1 drive the tracking rectangle, the arrow keys move
// it by the keyboard step, Escape cancels and Enter accepts, and every other
// message is dispatched as usual, so paints
// keep coming. The rectangle is not drawn while it moves; the frame takes
// its place when the button is released.
#pragma once

#include "os2def.h"
#include "pmwin.h"

namespace pm {

class WindowSystem;

class Tracker {
 public:
  explicit Tracker(WindowSystem &ws) : m_ws(ws) {}

  // The rectangle after the pointer moved by (dx, dy) from where the
  // tracking began: the edges in ti.fs move, a grid (TF_GRID) rounds their
  // travel to whole steps from ti.rclTrack, then the minimum and maximum
  // sizes hold (still on the grid), then the boundary.
  static RECTL Follow(const TRACKINFO &ti, LONG dx, LONG dy);

  // False when the tracking was cancelled; else `result` is where it ended.
  bool Run(HWND hwnd, const TRACKINFO &ti, RECTL &result);

  // What the frame puts into a TRACKINFO before it asks WM_QUERYTRACKINFO.
  static void Prefill(WindowSystem &ws, HWND frame, USHORT flags, TRACKINFO &ti);

 private:
  WindowSystem &m_ws;
};

}  // namespace pm
