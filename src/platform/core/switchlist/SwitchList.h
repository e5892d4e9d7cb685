// SPDX-License-Identifier: MIT
// The desktop's task list: one entry a window that a program added, in the
// order they came, each known by an HSWITCH handle that is never reused
// while the list lives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "os2def.h"
#include "pmswitch.h"

namespace pm {

class SwitchList {
 public:
  // A copy of the record, its title cut at MAXNAMEL characters and
  // terminated; 0 when the list has no more handles.
  HSWITCH Add(const SWCNTRL &entry);
  bool Remove(HSWITCH handle);

  std::size_t Count() const { return m_entries.size(); }
  const std::vector<SWENTRY> &Entries() const { return m_entries; }
  // What the task list shows: the titles of the SWL_VISIBLE entries.
  std::vector<std::string> VisibleTitles() const;

 private:
  std::vector<SWENTRY> m_entries;
  HSWITCH m_next = 1;
};

class WindowSystem;
// The task list of the window system.
SwitchList &Switches(WindowSystem &ws);

}  // namespace pm
