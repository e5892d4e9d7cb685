// SPDX-License-Identifier: MIT
#include "core/win/Spy.h"

#include "core/win/WindowSystem.h"

namespace pm {

// Registers with the window system from construction to destruction, so that system must outlive
// it; recorded calls go to the sink or into a list.
Spy::Spy(WindowSystem &ws) : m_ws(ws) { m_ws.AddSpy(this); }

Spy::Spy(WindowSystem &ws, std::function<void(const Entry &)> sink) : m_ws(ws), m_sink(std::move(sink)) {
  m_ws.AddSpy(this);
}

void Spy::Record(const Entry &entry) {
  // With a sink nothing is stored, and For finds nothing.
  if (m_sink) {
    m_sink(entry);
  } else {
    m_entries.push_back(entry);
  }
}

Spy::~Spy() { m_ws.RemoveSpy(this); }

std::vector<Spy::Entry> Spy::For(HWND hwnd) const {
  std::vector<Entry> out;
  for (const Entry &e : m_entries) {
    if (e.hwnd == hwnd) out.push_back(e);
  }
  return out;
}

}  // namespace pm
