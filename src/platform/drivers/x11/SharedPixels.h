// SPDX-License-Identifier: MIT
// Memory the X server shares: the pixels of the runtime's top-level
// surfaces and screen reads are allocated in MIT-SHM segments, so a
// surface is put on the screen, or the screen read into one, with no copy
// on either side. Each allocation is a segment of its own; where the
// server will not attach one (no MIT-SHM, a remote display) the heap
// serves, and the copying path with it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <memory_resource>

#include "drivers/x11/ShmSegment.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class SharedPixels final : public std::pmr::memory_resource {
 public:
  // `shared`: the server takes segments at all.
  SharedPixels(XConnection &x, bool shared) : m_x(x), m_shared(shared) {}

  // The segment that holds `bytes` from `data`, if any.
  ShmSegment *Find(const void *data, std::size_t bytes) const;

 private:
  void *do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void *p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

  XConnection &m_x;
  bool m_shared;
  std::map<const char *, std::unique_ptr<ShmSegment>> m_segments;  // by start
};

}  // namespace pm::x11
