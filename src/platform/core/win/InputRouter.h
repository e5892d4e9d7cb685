// SPDX-License-Identifier: MIT
// Turns the driver's input into the platform's input messages: pointer
// messages to the window under the pointer, or to the capture while one is
// set, with window coordinates in mp1; the second press of a double click
// (same button, within the system's time and distance) as a DBLCLK message;
// keys as WM_CHAR to the window that has the capture, else to the frame with
// the focus (its client, when it has one). The focus is the frame shown or
// clicked last (its icon too), or the one the desktop gave the keyboard;
// when that one is gone or hidden, the topmost frame. The system's own keys
// become commands to the frame with the focus: Alt+Space and Shift+Escape
// open its system menu (SC_SYSMENU), Alt+F4 closes it (SC_CLOSE).
#pragma once

#include <cstdint>

#include "core/win/SystemValues.h"
#include "core/win/WindowTree.h"
#include "display/DisplayDriver.h"
#include "os2def.h"
#include "pmwin.h"

namespace pm {

class InputRouter {
 public:
  InputRouter(WindowTree &tree, DisplayDriver &driver, const SystemValues &values);

  // False for an event that makes no input message.
  bool Translate(const InputEvent &event, QMSG &out);

  HWND Capture() const { return m_capture; }
  void SetCapture(HWND hwnd);
  // A destroyed window loses the capture and its double-click state.
  void Forget(HWND hwnd);

  // `hwnd` or the frame it belongs to; ignored for a window of no frame.
  void SetFocus(HWND hwnd);
  // The frame with the focus, 0 when no frame shows.
  HWND FocusFrame();

 private:
  bool TranslatePointer(const InputEvent &event, USHORT msg, QMSG &out);
  bool TranslateKey(const InputEvent &event, QMSG &out);
  bool IsDoubleClick(const InputEvent &event) const;
  HWND KeyTarget();
  Window *FrameOf(Window *w) const;

  WindowTree &m_tree;
  DisplayDriver &m_driver;
  const SystemValues &m_values;
  HWND m_capture = 0;
  HWND m_focus = 0;

  struct Press {
    int button = 0;
    std::uint64_t timeMs = 0;
    POINTL pt{0, 0};
    HWND hwnd = 0;
  };
  Press m_lastPress;  // button 0: the next press starts afresh
};

}  // namespace pm
