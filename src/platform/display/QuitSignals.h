// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP, taken as the desktop's request to close, so
// the program ends as a close ends it (its loop's quit, its settings as last
// saved, its lock released) rather than by the signal's default death. The
// handler only notes the signal and writes a byte to a pipe, whose other
// end a driver's wait watches. A signal the program was started ignoring
// (nohup) stays ignored; a second one of a kind ends the program as it
// would have without us, so a program that does not close can still be
// stopped.
#pragma once

#include <csignal>

#include <array>

#include "base/UniqueFd.h"

namespace pm {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals &) = delete;
  QuitSignals &operator=(const QuitSignals &) = delete;

  // Readable once a signal has come: for a driver's poll (-1 when the
  // pipe could not be made; the signals still come, without waking it).
  int Fd() const { return m_read.Get(); }
  // Whether a signal came since last asked; the pipe is emptied.
  bool Taken();

 private:
  UniqueFd m_read;
  UniqueFd m_write;
  int m_outerWrite = -1;  // another instance's pipe, put back when this one goes
  std::array<struct sigaction, 3> m_saved{};
  std::array<bool, 3> m_installed{};
};

}  // namespace pm
