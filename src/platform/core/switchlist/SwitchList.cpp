// SPDX-License-Identifier: MIT
#include "core/switchlist/SwitchList.h"

#include "core/win/WindowSystem.h"

#include <algorithm>
#include <cstring>

namespace pm {

HSWITCH SwitchList::Add(const SWCNTRL &entry) {
  // Handles start at 1, so 0 means the counter has wrapped; stopping there keeps old handles from
  // being given out again.
  if (m_next == 0) return 0;
  SWENTRY e{m_next++, entry};
  // The title field may come without its zero; it never leaves without one.
  const std::size_t n = strnlen(entry.szSwtitle, MAXNAMEL);
  // Clearing the whole field supplies the terminator and drops any bytes after the caller's own
  // zero.
  std::memset(e.swctl.szSwtitle, 0, sizeof e.swctl.szSwtitle);
  std::memcpy(e.swctl.szSwtitle, entry.szSwtitle, n);
  m_entries.push_back(e);
  return e.hswitch;
}

bool SwitchList::Remove(HSWITCH handle) {
  const auto it =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const SWENTRY &e) { return e.hswitch == handle; });
  if (handle == 0 || it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

std::vector<std::string> SwitchList::VisibleTitles() const {
  std::vector<std::string> out;
  for (const SWENTRY &e : m_entries) {
    // Reads up to the zero that Add guarantees.
    if (e.swctl.uchVisibility & SWL_VISIBLE) out.emplace_back(e.swctl.szSwtitle);
  }
  return out;
}

SwitchList &Switches(WindowSystem &ws) { return ws.PartState<SwitchList>(); }

}  // namespace pm
