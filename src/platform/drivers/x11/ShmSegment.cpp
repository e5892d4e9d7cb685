// SPDX-License-Identifier: MIT
#include "drivers/x11/ShmSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace pm::x11 {

std::unique_ptr<ShmSegment> ShmSegment::Create(XConnection &x, std::size_t bytes) {
  if (!x.Shm()) return nullptr;
  auto segment = std::make_unique<ShmSegment>(x, bytes);
  if (!segment->Attached()) return nullptr;
  return segment;
}

ShmSegment::ShmSegment(XConnection &x, std::size_t bytes) : m_x(x), m_size(bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void *addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void *>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  m_data = static_cast<char *>(addr);
  m_seg = xcb_generate_id(x.Get());
  const xcb_void_cookie_t attach = xcb_shm_attach_checked(x.Get(), m_seg, static_cast<std::uint32_t>(id), 0);
  const XcbPtr<xcb_generic_error_t> error = x.ErrorOf(attach);
  // The server holds it now, or never will: either way it goes with the last detach.
  shmctl(id, IPC_RMID, nullptr);
  m_attached = error == nullptr;
  x.Check();  // a connection lost during the attach ends the program here, the segment already marked
  x.Saw(attach.sequence);
}

ShmSegment::~ShmSegment() {
  if (m_attached) {
    xcb_shm_detach(m_x.Get(), m_seg);
    m_x.Sync();  // the server may be reading the pixels still
  }
  if (m_data) shmdt(m_data);
}

}  // namespace pm::x11
