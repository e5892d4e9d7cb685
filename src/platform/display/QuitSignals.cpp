// SPDX-License-Identifier: MIT
#include "display/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace pm {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// A handler can reach nothing but the process's own: the note and the
// pipe's writing end are all of it.
volatile std::sig_atomic_t g_caught = 0;
std::atomic<int> g_wake{-1};

extern "C" void NoteQuitSignal(int) {
  const int saved = errno;
  if (const int fd = g_wake.load(); fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);  // a full pipe wakes already
  }
  // After the byte: whoever sees the note finds the byte too.
  g_caught = 1;
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals() {
  std::array<int, 2> ends{-1, -1};
  if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    m_read = UniqueFd(ends[0]);
    m_write = UniqueFd(ends[1]);
  }
  m_outerWrite = g_wake.exchange(m_write.Get());
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction now {};
    if (::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    m_installed[i] = ::sigaction(kSignals[i], &action, &m_saved[i]) == 0;
  }
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (m_installed[i]) ::sigaction(kSignals[i], &m_saved[i], nullptr);
  }
  g_wake.store(m_outerWrite);
}

bool QuitSignals::Taken() {
  if (g_caught == 0) return false;
  g_caught = 0;
  std::array<char, 64> bytes;
  while (m_read && ::read(m_read.Get(), bytes.data(), bytes.size()) > 0) {}
  return true;
}

}  // namespace pm
