// SPDX-License-Identifier: MIT
// A live view's watch on the screen (PmWatchScreenArea): the driver tells
// of changes in the watched area, and the window showing it is invalidated,
// as a pointer move would. The driver already holds notices to one a
// display refresh and leaves our own windows out, so a view that repaints
// does not wake itself.
//
// A watch that moves with the pointer says the view shows the screen at
// the pointer: each block the view's window reads is told to the driver as
// the read to expect next, moved as the pointer moves (ExpectRead), so that
// it can come with the pointer query; a stopped watch expects none.
#pragma once

#include <optional>

#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

class LiveView {
 public:
  explicit LiveView(DisplayDriver &driver) : m_driver(driver) {}
  ~LiveView() { Stop(); }
  LiveView(const LiveView &) = delete;
  LiveView &operator=(const LiveView &) = delete;

  // `area` in screen coordinates; a later call moves the watch, and may name another window.
  void Watch(HWND hwnd, const RECTL &area);
  void Stop();
  // `hwnd` read `rect` of the screen (screen coordinates).
  void Read(HWND hwnd, const RECTL &rect);
  // The window to invalidate for a change of the screen's pixels in `change`, if any.
  std::optional<HWND> Due(const RECTL &change) const;

 private:
  DisplayDriver &m_driver;
  HWND m_hwnd = 0;
  RECTL m_area{0, 0, 0, 0};
};

}  // namespace pm
