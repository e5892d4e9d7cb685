// SPDX-License-Identifier: MIT
// The posted messages of the one queue, oldest first. A ring that only
// grows, so posting in a steady state allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "os2def.h"
#include "pmwin.h"

namespace pm {

struct MessageFilter {
  HWND hwnd = 0;  // 0: any window
  USHORT first = 0;
  USHORT last = 0;  // first == last == 0: any message
  bool Matches(const QMSG &msg) const;
};

class MessageQueue {
 public:
  explicit MessageQueue(HMQ handle);

  HMQ Handle() const { return m_handle; }
  void Post(const QMSG &msg);
  // The oldest message the filter lets through, taken out when `remove`.
  bool Take(QMSG &out, const MessageFilter &filter, bool remove);
  // A destroyed window's messages go with it.
  void Drop(HWND hwnd);
  std::size_t Size() const { return m_count; }

 private:
  QMSG &At(std::size_t i) { return m_ring[(m_head + i) % m_ring.size()]; }
  void Erase(std::size_t i);

  HMQ m_handle;
  std::vector<QMSG> m_ring;
  std::size_t m_head = 0;
  std::size_t m_count = 0;
};

}  // namespace pm
