// SPDX-License-Identifier: MIT
// A System V shared-memory segment attached to both this process and the X
// server, for MIT-SHM image transfers. It is marked for removal as soon as
// the server's attach is answered, before anything else is heard, so no
// end of the program can leak it, a lost connection's included.
#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <memory>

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
  char *Data() const { return m_data; }
  // The server's name for it.
  xcb_shm_seg_t Id() const { return m_seg; }

 private:
  XConnection &m_x;
  std::size_t m_size;
  char *m_data = nullptr;
  xcb_shm_seg_t m_seg = 0;
  bool m_attached = false;
};

}  // namespace pm::x11
