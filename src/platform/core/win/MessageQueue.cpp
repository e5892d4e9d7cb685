// SPDX-License-Identifier: MIT
#include "core/win/MessageQueue.h"

namespace pm {

// Keeps posted messages oldest first in a ring that doubles when full. Reads pass over messages
// the filter rejects and leave them queued, and a removal closes its gap so age order holds.
bool MessageFilter::Matches(const QMSG &msg) const {
  if (hwnd != 0 && msg.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return msg.msg >= first && msg.msg <= last;
}

MessageQueue::MessageQueue(HMQ handle) : m_handle(handle), m_ring(64) {}

void MessageQueue::Post(const QMSG &msg) {
  if (m_count == m_ring.size()) {
    std::vector<QMSG> bigger(m_ring.size() * 2);
    // Reading through At unrolls a wrapped ring into age order, which is why the head restarts at
    // 0.
    for (std::size_t i = 0; i < m_count; ++i) bigger[i] = At(i);
    m_ring = std::move(bigger);
    m_head = 0;
  }
  At(m_count++) = msg;
}

bool MessageQueue::Take(QMSG &out, const MessageFilter &filter, bool remove) {
  for (std::size_t i = 0; i < m_count; ++i) {
    if (!filter.Matches(At(i))) continue;
    out = At(i);
    if (remove) Erase(i);
    return true;
  }
  return false;
}

void MessageQueue::Drop(HWND hwnd) {
  // Runs backwards because Erase shifts later messages down.
  for (std::size_t i = m_count; i-- > 0;) {
    if (At(i).hwnd == hwnd) Erase(i);
  }
}

void MessageQueue::Erase(std::size_t i) {
  if (i == 0) {
    m_head = (m_head + 1) % m_ring.size();
  } else {
    for (std::size_t j = i; j + 1 < m_count; ++j) At(j) = At(j + 1);
  }
  --m_count;
}

}  // namespace pm
