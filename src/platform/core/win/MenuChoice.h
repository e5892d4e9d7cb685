// SPDX-License-Identifier: MIT
// A script's `choose`: the menu items it names, by their labels, clicked
// one after another, as a person does it.
//
// The labels are matched against the open menus (top-level menu windows
// on the screen), the topmost first, with a label's mnemonic tilde and its
// surrounding spaces left out; of the words left, the longest run that is
// some item's label is the next item. Each is a pointer move to the
// middle of the item and a click of button 1; the rest waits until that
// click has been handled, so a submenu it opened is on the screen. Only
// the public menu messages are used, so the core knows nothing of menus.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

class WindowSystem;

class MenuChoice {
 public:
  explicit MenuChoice(WindowSystem &ws) : m_ws(ws) {}

  void Begin(const std::string &labels, std::uint64_t timeMs);
  // The next event of the clicks, if any is due.
  std::optional<InputEvent> Next();

 private:
  // Queues the clicks of the next item; false (said on stderr) when no
  // open menu has it.
  bool ClickNext();

  WindowSystem &m_ws;
  std::deque<InputEvent> m_events;
  std::string m_rest;  // labels still to choose, once the events are out
  std::uint64_t m_timeMs = 0;
};

}  // namespace pm
