// SPDX-License-Identifier: MIT
// A System V shared-memory segment attached to both this process and the X
// server, for MIT-SHM image transfers. It is marked for removal as soon as
// both sides hold it, so a crash cannot leak it.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <memory>

#include "drivers/x11/ShmWire.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class ShmSegment {
 public:
  // nullptr when the segment cannot be made or the server will not attach
  // it (a remote server, or one that forbids it).
  static std::unique_ptr<ShmSegment> Create(XConnection &x, std::size_t bytes);
  ShmSegment(XConnection &x, std::size_t bytes);  // Attached() says whether it worked
  ~ShmSegment();
  ShmSegment(const ShmSegment &) = delete;
  ShmSegment &operator=(const ShmSegment &) = delete;

  bool Attached() const { return m_attached; }
  std::size_t Size() const { return m_size; }
  char *Data() const { return m_info.shmaddr; }
  ShmSegmentInfo *Info() { return &m_info; }
  const ShmSegmentInfo *Info() const { return &m_info; }

 private:
  XConnection &m_x;
  std::size_t m_size;
  ShmSegmentInfo m_info;
  bool m_attached = false;
};

}  // namespace pm::x11
