// SPDX-License-Identifier: MIT
// One connection to an X server, and what every part of the driver needs
// from it: the root window, the default visual, the atoms, which extensions
// the server has, and an error log.
//
// Xlib's default error handler exits the process. Ours records the error on
// the connection it came from (found through an X context on the root), so
// a request that may fail is answered where it was made: start an
// ErrorTrap, make the request, and ask the trap whether it failed.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "drivers/x11/Atoms.h"

namespace pm::x11 {

struct XError {
  unsigned long serial = 0;
  unsigned char code = 0;
  unsigned char request = 0;
};

class XConnection {
 public:
  // Throws DisplayError naming DISPLAY when the server cannot be reached.
  explicit XConnection(const std::string &name);
  ~XConnection();
  XConnection(const XConnection &) = delete;
  XConnection &operator=(const XConnection &) = delete;

  Display *Get() const { return m_display.get(); }
  int Screen() const { return m_screen; }
  Window Root() const { return m_root; }
  Visual *RootVisual() const;
  int RootDepth() const;
  int Fd() const;
  // Sends what Xlib holds and takes in what the server has sent (XFlush
  // does both).
  void Flush();
  // Takes in what the server has sent; the events Xlib now holds.
  int Pull();
  // Whether a request was made since the last Flush.
  bool Unsent() const;
  // Whether an answer was read since the last Flush or Pull: xcb may then
  // hold events it read along with it, which no poll of the socket shows.
  bool MayHoldEvents() const;
  const Atoms &Atom() const { return m_atoms; }
  // MIT-SHM's request code (ShmWire.h), 0 when the server has none.
  int ShmMajor() const { return m_shmMajor; }

  // The root's size; it changes when monitors come and go.
  int RootWidth() const { return m_rootWidth; }
  int RootHeight() const { return m_rootHeight; }
  void SetRootSize(int width, int height);

  // The most recent error on this connection, and how many there were.
  const XError &LastError() const { return m_lastError; }
  unsigned long ErrorCount() const { return m_errorCount; }
  void Record(const XError &error);

 private:
  struct Closer {
    void operator()(Display *d) const { XCloseDisplay(d); }
  };
  std::unique_ptr<Display, Closer> m_display;
  int m_screen = 0;
  Window m_root = 0;
  int m_rootWidth = 0;
  int m_rootHeight = 0;
  Atoms m_atoms;
  int m_shmMajor = 0;
  XError m_lastError;
  unsigned long m_errorCount = 0;
  unsigned long m_flushedNext = 0;  // XNextRequest at the last Flush
  unsigned long m_pulledRead = 0;   // XLastKnownRequestProcessed at the last Flush or Pull
};

// Did any request made since the trap started fail? Failed() waits for the
// server to answer everything sent so far.
class ErrorTrap {
 public:
  explicit ErrorTrap(XConnection &connection);
  bool Failed();

 private:
  XConnection &m_connection;
  unsigned long m_start;
};

}  // namespace pm::x11
