// SPDX-License-Identifier: MIT
// The places the driver asked for one window and nobody has answered yet,
// oldest first. A window manager answers requests in order (ICCCM 4.1.5:
// it moves the window, or tells it where it keeps it), and one that answers
// late may answer only the latest: so an answer with one of these places
// answers it and every request before it. A place already answered is no
// echo any more: a manager that answers a later request with it is keeping
// the window there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace pm::x11 {

class AskedPlaces {
 public:
  // Requests a manager never answers (one that says nothing of a place it
  // keeps) are forgotten after this many more.
  static constexpr std::size_t kKept = 32;

  // The same place asked again at once is one request: neither the server
  // (which tells of no configure that changes nothing) nor every manager
  // answers the second, and one left waiting would take the manager's word
  // that it keeps the window there for an echo.
  void Asked(int x, int y) {
    if (!m_places.empty() && m_places.back() == std::pair{x, y}) return;
    m_places.emplace_back(x, y);
    if (m_places.size() > kKept) m_places.pop_front();
  }
  // Whether a notice of (x, y) answers one of the requests; if so, that
  // one and all before it are answered.
  bool Answers(int x, int y) {
    // The oldest first: asked the same place twice, the first answer is the
    // first request's, and the second still awaits its own.
    const auto it = std::ranges::find(m_places, std::pair{x, y});
    if (it == m_places.end()) return false;
    m_places.erase(m_places.begin(), it + 1);
    return true;
  }
  // Whether (x, y) is one of them, answering none.
  bool Waits(int x, int y) const { return std::ranges::find(m_places, std::pair{x, y}) != m_places.end(); }
  std::size_t Waiting() const { return m_places.size(); }
  // Where the window is has been asked of the server: none waits any more.
  void Clear() { m_places.clear(); }

 private:
  std::deque<std::pair<int, int>> m_places;
};

}  // namespace pm::x11
