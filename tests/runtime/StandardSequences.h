// SPDX-License-Identifier: MIT
// The messages of a frame's life, one named table a step: what a frame made
// by WinCreateStdWindow and its client of the logging class receive, watched
// as "frame" and "client" (MessageLog::WatchNew sees their creation too).
// A test compares a step with OK_SEQUENCE, or several in a row with Then().
#pragma once

#include <initializer_list>
#include <vector>

#include "MessageLog.h"

namespace pm::test {

// WinCreateStdWindow: the frame hears of its creation first, then its
// client (which has no control data) and hands it to the default
// procedure; then the frame is told which controls it has.
inline constexpr MessageRow kCreateFrameWithClient[] = {
    {WM_CREATE, kSent, 0, 0, "frame"},
    {WM_CREATE, kSent | kMp1, 0, 0, "client"},
    {WM_CREATE, kDefProc, 0, 0, "client"},
    {WM_UPDATEFRAME, kSent, 0, 0, "frame"},
    {0, 0},
};

// WinCreateWindow of a window of the logging class ("client"), of no size:
// its creation, which it hands to the default procedure.
inline constexpr MessageRow kCreateWindow[] = {
    {WM_CREATE, kSent, 0, 0, "client"},
    {WM_CREATE, kDefProc, 0, 0, "client"},
    {0, 0},
};

// WinCreateWindow of one of a size (here 40 x 30): its creation, then its
// size from nothing, each handed on; visible or not, with an owner or not.
inline constexpr MessageRow kCreateSizedWindow[] = {
    {WM_CREATE, kSent, 0, 0, "client"},
    {WM_CREATE, kDefProc, 0, 0, "client"},
    {WM_SIZE, kSent | kMp1 | kMp2, 0, 40 | 30 << 16, "client"},
    {WM_SIZE, kDefProc, 0, 0, "client"},
    {0, 0},
};

// What a visible window of a size, made where it shows, then paints:
// through the queue, validated by the default procedure.
inline constexpr MessageRow kPaintWindow[] = {
    {WM_PAINT, kPosted, 0, 0, "client"},
    {WM_PAINT, kDefProc, 0, 0, "client"},
    {0, 0},
};

// A new frame's first place and size, shown with them (SWP_SIZE | SWP_MOVE |
// SWP_SHOW): asked first; sized from nothing, its client with it; moved;
// then shown.
inline constexpr MessageRow kPlaceAndShowFrame[] = {
    {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
    {WM_SIZE, kSent | kMp1, 0, 0, "frame"},
    {WM_SIZE, kSent | kMp1, 0, 0, "client"},
    {WM_SIZE, kDefProc, 0, 0, "client"},
    {WM_MOVE, kSent, 0, 0, "frame"},
    {WM_SHOW, kSent | kMp1, TRUE, 0, "frame"},
    {0, 0},
};

// A hidden frame shown (SWP_SHOW, WinShowWindow): asked, then told.
inline constexpr MessageRow kShowFrame[] = {
    {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
    {WM_SHOW, kSent | kMp1, TRUE, 0, "frame"},
    {0, 0},
};

// What a frame just shown or restored then paints, through the queue: the
// frame, then its client, whose paint the default procedure validates.
inline constexpr MessageRow kPaintFrameAndClient[] = {
    {WM_PAINT, kPosted, 0, 0, "frame"},
    {WM_PAINT, kPosted, 0, 0, "client"},
    {WM_PAINT, kDefProc, 0, 0, "client"},
    {0, 0},
};

// Minimizing (SWP_MINIMIZE, to which SC_MINIMIZE comes): asked, the frame's
// own step from restored to minimized, sized to the icon, moved to its
// place. The client, hidden with its frame, hears nothing.
inline constexpr MessageRow kMinimizeFrame[] = {
    {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
    {WM_MINMAXFRAME, kSent, 0, 0, "frame"},
    {WM_SIZE, kSent, 0, 0, "frame"},
    {WM_MOVE, kSent, 0, 0, "frame"},
    {0, 0},
};

// The icon then paints: the frame alone.
inline constexpr MessageRow kPaintIcon[] = {
    {WM_PAINT, kPosted, 0, 0, "frame"},
    {0, 0},
};

// Restoring to the size it was minimized at (SWP_RESTORE, SC_RESTORE): as
// minimizing; the client kept its size, so it hears nothing but its paint.
inline constexpr MessageRow kRestoreFrame[] = {
    {WM_ADJUSTWINDOWPOS, kSent, 0, 0, "frame"},
    {WM_MINMAXFRAME, kSent, 0, 0, "frame"},
    {WM_SIZE, kSent, 0, 0, "frame"},
    {WM_MOVE, kSent, 0, 0, "frame"},
    {0, 0},
};

// WinDestroyWindow of the frame, restored or minimized: the frame hears
// first, then its client, which hands it on.
inline constexpr MessageRow kDestroyFrameWithClient[] = {
    {WM_DESTROY, kSent, 0, 0, "frame"},
    {WM_DESTROY, kSent, 0, 0, "client"},
    {WM_DESTROY, kDefProc, 0, 0, "client"},
    {0, 0},
};

// Tables one after the other, as one: Then({kShowFrame, kPaintFrameAndClient}).data().
inline std::vector<MessageRow> Then(std::initializer_list<const MessageRow *> tables) {
  std::vector<MessageRow> rows;
  for (const MessageRow *table : tables)
    for (const MessageRow *row = table; row->msg != 0 || row->flags != 0; ++row) rows.push_back(*row);
  rows.push_back({0, 0});
  return rows;
}

}  // namespace pm::test
