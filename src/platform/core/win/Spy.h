// SPDX-License-Identifier: MIT
// Records every call of a window procedure the window system makes, in
// order, with its parameters: what message-sequence tests compare.
#pragma once

#include <functional>
#include <vector>

#include "os2def.h"

namespace pm {

class WindowSystem;

class Spy {
 public:
  struct Entry {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    bool posted;  // came through WinDispatchMsg rather than a send
  };

  explicit Spy(WindowSystem &ws);
  // Hands each call to `sink` as it happens instead of keeping it.
  Spy(WindowSystem &ws, std::function<void(const Entry &)> sink);
  ~Spy();
  Spy(const Spy &) = delete;
  Spy &operator=(const Spy &) = delete;

  void Record(const Entry &entry);
  const std::vector<Entry> &Entries() const { return m_entries; }
  // Only the messages of one window.
  std::vector<Entry> For(HWND hwnd) const;
  void Clear() { m_entries.clear(); }

 private:
  WindowSystem &m_ws;
  std::function<void(const Entry &)> m_sink;
  std::vector<Entry> m_entries;
};

}  // namespace pm
