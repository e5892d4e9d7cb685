// SPDX-License-Identifier: MIT
#include "core/win/MenuChoice.h"

#include <cstdio>
#include <vector>

#include "core/win/WindowSystem.h"
#include "pmmenu.h"

namespace pm {

namespace {

// Split by hand: a string stream would bring the C++ library's locales into
// every program's memory.
std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(" \t"); at != std::string::npos;) {
    const std::size_t end = text.find_first_of(" \t", at);
    words.push_back(text.substr(at, end - at));
    // After the last word `end` is npos; a search from there finds nothing, which ends the loop.
    at = text.find_first_not_of(" \t", end);
  }
  return words;
}

// The tildes go first, so that spaces behind a leading one are trimmed as well: "~ Zoom ~in "
// gives "Zoom in". A text of spaces alone gives an empty label, which no wanted run of words
// equals.
std::string Label(std::string text) {
  std::erase(text, '~');
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Join(const std::vector<std::string> &words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace

void MenuChoice::Begin(const std::string &labels, std::uint64_t timeMs) {
  m_events.clear();
  m_rest = labels;
  m_timeMs = timeMs;
}

std::optional<InputEvent> MenuChoice::Next() {
  // The next item is looked up only when the queue has run empty, so the caller must have handled
  // the last release before it asks again. A failed match drops the remaining labels, so the error
  // is printed once and not at each call.
  if (m_events.empty() && !m_rest.empty() && !ClickNext()) m_rest.clear();
  if (m_events.empty()) return std::nullopt;
  InputEvent e = std::move(m_events.front());
  m_events.pop_front();
  return e;
}

bool MenuChoice::ClickNext() {
  const std::vector<std::string> words = Words(m_rest);
  for (const Window *top : m_ws.Tree().Desktop().Children()) {
    if (top->Class().topLevelKind != TopLevelKind::Menu || !m_ws.Tree().IsShowing(*top)) continue;
    const HWND menu = top->Handle();
    const auto count = SHORT1FROMMR(m_ws.Send(menu, MM_QUERYITEMCOUNT, 0, 0));
    // The longest run is tried first: of "Zoom in fast", with items "Zoom" and "Zoom in", three
    // words match nothing, two match "Zoom in", and "fast" stays in m_rest. This happens menu by
    // menu, so a shorter match in an earlier menu beats a longer one in a later menu.
    for (std::size_t take = words.size(); take > 0; --take) {
      const std::string wanted = Join(words, 0, take);
      for (USHORT pos = 0; pos < count; ++pos) {
        const USHORT id = SHORT1FROMMR(m_ws.Send(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), 0));
        char text[256] = "";
        m_ws.Send(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        RECTL r{};
        if (Label(text) != wanted) continue;
        if (!SHORT1FROMMR(m_ws.Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)))) continue;
        const POINTL origin = m_ws.Tree().ScreenOrigin(*top);
        InputEvent e;
        // The item's rectangle is relative to its menu: with the menu at x 100 and the item from 0
        // to 80, the click lands at 140.
        e.pt = {origin.x + (r.xLeft + r.xRight) / 2, origin.y + (r.yBottom + r.yTop) / 2};
        e.timeMs = m_timeMs;
        e.kind = InputKind::PointerMove;
        m_events.push_back(e);
        e.button = 1;
        e.kind = InputKind::ButtonDown;
        m_events.push_back(e);
        e.kind = InputKind::ButtonUp;
        m_events.push_back(e);
        m_rest = Join(words, take, words.size());
        return true;
      }
    }
  }
  std::fprintf(stderr, "zoomlet: choose: no open menu has an item \"%s\"\n", m_rest.c_str());
  return false;
}

}  // namespace pm
