// SPDX-License-Identifier: MIT
#include "drivers/headless/MenuChoice.h"

#include "drivers/headless/Words.h"

namespace pm {

namespace {

// Turns a list of labels into pointer events, one menu item at a time. Begin drops what is left of
// an earlier choice and stores the words; Next hands out queued events and has ClickNext look up
// another item once they are gone.
std::string Join(const std::vector<std::string> &words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace

void MenuChoice::Begin(const std::string &labels) {
  m_events.clear();
  m_words.clear();
  for (const std::string_view word : Words(labels)) m_words.emplace_back(word);
}

std::optional<InputEvent> MenuChoice::Next(MenuItemFinder *finder) {
  // Dropping the words after a failed lookup ends the choice, so its error is reported once.
  if (m_events.empty() && !m_words.empty() && !ClickNext(finder)) m_words.clear();
  if (m_events.empty()) return std::nullopt;
  InputEvent e = std::move(m_events.front());
  m_events.pop_front();
  return e;
}

bool MenuChoice::ClickNext(MenuItemFinder *finder) {
  // For "Magnification 5x" both words are tried first, then "Magnification" alone, which leaves
  // "5x" for a later call.
  for (std::size_t take = m_words.size(); take > 0 && finder; --take) {
    const auto at = finder->FindMenuItem(Join(m_words, 0, take));
    if (!at) continue;
    InputEvent e;
    e.pt = *at;
    e.kind = InputKind::PointerMove;
    m_events.push_back(e);
    e.button = 1;
    e.kind = InputKind::ButtonDown;
    m_events.push_back(e);
    e.kind = InputKind::ButtonUp;
    m_events.push_back(e);
    m_words.erase(m_words.begin(), m_words.begin() + static_cast<std::ptrdiff_t>(take));
    return true;
  }
  m_errors("choose: no open menu has an item \"" + Join(m_words, 0, m_words.size()) + "\"");
  return false;
}

}  // namespace pm
