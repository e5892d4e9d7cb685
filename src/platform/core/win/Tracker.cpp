// SPDX-License-Identifier: MIT
#include "core/win/Tracker.h"

#include <algorithm>

#include "core/win/FrameLayout.h"
#include "core/win/WindowSystem.h"

namespace pm {

namespace {

// The nearest whole number of grid steps.
LONG Snap(LONG d, LONG grid) {
  if (grid <= 1) return d;
  const LONG steps = (d >= 0 ? d + grid / 2 : d - grid / 2) / grid;
  return steps * grid;
}

// The largest size start + k * grid (k may be negative) not above `room`.
LONG OnGridWithin(LONG start, LONG room, LONG grid) {
  const LONG over = room - start;
  const LONG steps = over >= 0 ? over / grid : -((-over + grid - 1) / grid);
  return start + steps * grid;
}

// One axis: [lo, hi) with which ends move.
struct Span {
  LONG lo, hi;
};

Span FollowAxis(Span start, bool moveLo, bool moveHi, LONG d, LONG grid, LONG minSize, LONG maxSize, LONG bLo, LONG bHi,
                bool allInside) {
  Span s = start;
  const LONG step = Snap(d, grid);
  if (moveLo) s.lo += step;
  if (moveHi) s.hi += step;
  if (moveLo != moveHi) {
    const LONG g = std::max<LONG>(grid, 1);
    const LONG start0 = start.hi - start.lo;
    LONG size = s.hi - s.lo;
    // Keep sizes on the grid from the starting size while honouring limits.
    if (size < minSize) size = start0 + ((minSize - start0 + (minSize > start0 ? g - 1 : 0)) / g) * g;
    if (maxSize > 0 && size > maxSize) size = start0 + ((maxSize - start0 - (maxSize < start0 ? g - 1 : 0)) / g) * g;
    if (moveLo) s.lo = s.hi - size;
    if (moveHi) s.hi = s.lo + size;
    // Held inside the boundary, the size stays on the grid: the largest
    // one that fits.
    if (s.lo < bLo && moveLo) s.lo = s.hi - OnGridWithin(start0, s.hi - bLo, g);
    if (s.hi > bHi && moveHi) s.hi = s.lo + OnGridWithin(start0, bHi - s.lo, g);
  } else if (moveLo && allInside) {
    const LONG size = s.hi - s.lo;
    if (s.lo < bLo) s.lo = bLo;
    if (s.lo + size > bHi) s.lo = bHi - size;
    s.hi = s.lo + size;
  }
  return s;
}

bool IsTrackingKey(USHORT vk) {
  return vk == VK_ESC || vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP ||
         vk == VK_DOWN;
}

}  // namespace

RECTL Tracker::Follow(const TRACKINFO &ti, LONG dx, LONG dy) {
  const bool grid = (ti.fs & TF_GRID) != 0;
  const bool allInside = (ti.fs & TF_ALLINBOUNDARY) != 0;
  const Span h =
      FollowAxis({ti.rclTrack.xLeft, ti.rclTrack.xRight}, ti.fs & TF_LEFT, ti.fs & TF_RIGHT, dx, grid ? ti.cxGrid : 1,
                 ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x, ti.rclBoundary.xLeft, ti.rclBoundary.xRight, allInside);
  const Span v =
      FollowAxis({ti.rclTrack.yBottom, ti.rclTrack.yTop}, ti.fs & TF_BOTTOM, ti.fs & TF_TOP, dy, grid ? ti.cyGrid : 1,
                 ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y, ti.rclBoundary.yBottom, ti.rclBoundary.yTop, allInside);
  return {h.lo, v.lo, h.hi, v.hi};
}

void Tracker::Prefill(WindowSystem &ws, HWND frame, USHORT flags, TRACKINFO &ti) {
  ti = {};
  const Window *w = ws.Tree().Find(frame);
  if (!w) return;
  const LONG border = FrameLayout(ws).Border(*w);
  ti.cxBorder = ti.cyBorder = static_cast<SHORT>(border);
  ti.cxGrid = ti.cyGrid = 1;
  ti.cxKeyboard = ti.cyKeyboard = 1;
  ti.rclTrack = w->RectInParent();
  ti.rclBoundary = {0, 0, ws.Driver().ScreenWidth(), ws.Driver().ScreenHeight()};
  // Small enough for any frame, large enough to keep the border and a
  // grip of the interior.
  const LONG minSide = 2 * border + ws.SysValues().IconSize();
  ti.ptlMinTrackSize = {minSide, minSide};
  ti.ptlMaxTrackSize = {ws.Driver().ScreenWidth() + 2 * border, ws.Driver().ScreenHeight() + 2 * border};
  ti.fs = flags;
}

bool Tracker::Run(HWND hwnd, const TRACKINFO &ti, RECTL &result) {
  InputRouter &input = m_ws.Input();
  const HWND previousCapture = input.Capture();
  input.SetCapture(hwnd);
  const POINTL start = m_ws.Driver().PointerPos();
  POINTL last = start;
  POINTL keyed{0, 0};
  result = ti.rclTrack;
  bool accepted = false;
  bool done = false;
  QMSG qmsg;
  while (!done && m_ws.Tree().Find(hwnd)) {
    if (!m_ws.NextMessage(qmsg, MessageFilter{}, true, true)) break;
    const bool pointer = qmsg.msg >= WM_MOUSEFIRST && qmsg.msg <= WM_MOUSELAST && qmsg.hwnd == hwnd;
    if (qmsg.msg == WM_QUIT) {
      // The loop that waits for it is the program's, not this one.
      m_ws.Post(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      done = true;
    } else if (pointer && (qmsg.msg == WM_MOUSEMOVE || qmsg.msg == WM_BUTTON1UP)) {
      last = qmsg.ptl;
      result = Follow(ti, last.x - start.x + keyed.x, last.y - start.y + keyed.y);
      if (qmsg.msg == WM_BUTTON1UP) done = accepted = true;
    } else if (pointer) {
      // Other buttons do nothing while tracking.
    } else if (qmsg.msg == WM_CHAR && IsTrackingKey(SHORT2FROMMP(qmsg.mp2))) {
      switch (SHORT2FROMMP(qmsg.mp2)) {
        case VK_ESC:
          done = true;
          break;
        case VK_NEWLINE:
        case VK_ENTER:
          done = accepted = true;
          break;
        // The arrows move the pointer's share of the tracking by a step.
        case VK_LEFT:
          keyed.x -= ti.cxKeyboard;
          break;
        case VK_RIGHT:
          keyed.x += ti.cxKeyboard;
          break;
        case VK_DOWN:
          keyed.y -= ti.cyKeyboard;
          break;
        case VK_UP:
          keyed.y += ti.cyKeyboard;
          break;
      }
      result = Follow(ti, last.x - start.x + keyed.x, last.y - start.y + keyed.y);
    } else {
      m_ws.Dispatch(qmsg);
    }
  }
  input.SetCapture(m_ws.Tree().Find(previousCapture) && previousCapture != hwnd ? previousCapture : 0);
  return accepted && m_ws.Tree().Find(hwnd) != nullptr;
}

}  // namespace pm
