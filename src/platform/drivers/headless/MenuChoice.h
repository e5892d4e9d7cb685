// SPDX-License-Identifier: MIT
// A script's `choose`: the menu items it names, by their labels, clicked
// one after another, as a person does it.
//
// Of the words left, the longest run that an open menu has an item of is
// the next item (the window system says where: MenuItemFinder). Each is a
// pointer move to the middle of the item and a click of button 1, all at
// the moment the choice began; the next item is looked for only when the
// runtime asks for input again after that click, so a submenu it opened is
// on the screen. A label no open menu has ends the choice, said in one line.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/DisplayDriver.h"
#include "drivers/headless/InputSource.h"

namespace pm {

class MenuChoice {
 public:
  explicit MenuChoice(ErrorLines errors) : m_errors(std::move(errors)) {}

  void Begin(const std::string &labels);
  // The next event of the clicks, if a choice is under way; without a
  // finder no menu is open.
  std::optional<InputEvent> Next(MenuItemFinder *finder);
  // True while events or labels are left.
  bool Active() const { return !m_events.empty() || !m_words.empty(); }

 private:
  // Queues the clicks of the next item; false (said) when no open menu has it.
  bool ClickNext(MenuItemFinder *finder);

  ErrorLines m_errors;
  std::deque<InputEvent> m_events;
  std::vector<std::string> m_words;  // the labels still to choose, once the events are out
};

}  // namespace pm
