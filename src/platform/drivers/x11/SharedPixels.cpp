// SPDX-License-Identifier: MIT
#include "drivers/x11/SharedPixels.h"

namespace pm::x11 {

ShmSegment *SharedPixels::Find(const void *data, std::size_t bytes) const {
  const char *p = static_cast<const char *>(data);
  auto it = m_segments.upper_bound(p);
  if (it == m_segments.begin()) return nullptr;
  --it;
  ShmSegment &segment = *it->second;
  return p + bytes <= segment.Data() + segment.Size() ? &segment : nullptr;
}

void *SharedPixels::do_allocate(std::size_t bytes, std::size_t alignment) {
  // Segments start on a page, which serves any alignment a vector asks.
  if (m_shared && bytes > 0) {
    if (auto segment = ShmSegment::Create(m_x, bytes)) {
      char *data = segment->Data();
      m_segments.emplace(data, std::move(segment));
      return data;
    }
    m_shared = false;  // refused once: the heap from now on
  }
  return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void SharedPixels::do_deallocate(void *p, std::size_t bytes, std::size_t alignment) {
  // A segment's detach waits until the server has let it go.
  if (m_segments.erase(static_cast<const char *>(p)) == 0) {
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
}

}  // namespace pm::x11
