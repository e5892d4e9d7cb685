// SPDX-License-Identifier: MIT
#include "drivers/x11/ShmSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace pm::x11 {

std::unique_ptr<ShmSegment> ShmSegment::Create(XConnection &x, std::size_t bytes) {
  auto segment = std::make_unique<ShmSegment>(x, bytes);
  if (!segment->Attached()) return nullptr;
  return segment;
}

ShmSegment::ShmSegment(XConnection &x, std::size_t bytes) : m_x(x), m_size(bytes) {
  m_info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (m_info.shmid < 0) return;
  void *addr = shmat(m_info.shmid, nullptr, 0);
  if (addr != reinterpret_cast<void *>(-1)) {
    m_info.shmaddr = static_cast<char *>(addr);
    ErrorTrap trap(x);
    ShmAttach(x.Get(), x.ShmMajor(), m_info);
    m_attached = !trap.Failed();  // after the sync the server holds it too
  }
  shmctl(m_info.shmid, IPC_RMID, nullptr);
}

ShmSegment::~ShmSegment() {
  if (m_attached) {
    ShmDetach(m_x.Get(), m_x.ShmMajor(), m_info);
    XSync(m_x.Get(), False);
  }
  if (m_info.shmaddr) shmdt(m_info.shmaddr);
}

}  // namespace pm::x11
