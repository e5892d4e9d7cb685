// SPDX-License-Identifier: MIT
#include "drivers/x11/XConnection.h"

#include "drivers/x11/ShmWire.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "display/DisplayError.h"

namespace pm::x11 {

namespace {

XContext ErrorLogContext() { return static_cast<XContext>(XrmStringToQuark("pm-x11-error-log")); }

// Xlib has one handler a process; the connection is found from the display.
int RecordError(Display *display, XErrorEvent *event) {
  XPointer found = nullptr;
  if (XFindContext(display, XDefaultRootWindow(display), ErrorLogContext(), &found) == 0) {
    reinterpret_cast<XConnection *>(found)->Record({event->serial, event->error_code, event->request_code});
  } else {
    std::fprintf(stderr, "X error %d on request %d\n", event->error_code, event->request_code);
  }
  return 0;
}

}  // namespace

XConnection::XConnection(const std::string &name) : m_display(XOpenDisplay(name.c_str())) {
  if (!m_display) throw DisplayError("DISPLAY: cannot open display \"" + name + "\"");
  Display *d = m_display.get();
  m_screen = XDefaultScreen(d);
  m_root = XRootWindow(d, m_screen);
  m_rootWidth = XDisplayWidth(d, m_screen);
  m_rootHeight = XDisplayHeight(d, m_screen);
  m_atoms = Atoms::Intern(d, m_screen);
  m_shmMajor = pm::x11::ShmMajor(d);
  XSaveContext(d, XDefaultRootWindow(d), ErrorLogContext(), reinterpret_cast<XPointer>(this));
  XSetErrorHandler(RecordError);
}

XConnection::~XConnection() {
  Display *d = m_display.get();
  XDeleteContext(d, XDefaultRootWindow(d), ErrorLogContext());
}

Visual *XConnection::RootVisual() const { return XDefaultVisual(m_display.get(), m_screen); }
int XConnection::RootDepth() const { return XDefaultDepth(m_display.get(), m_screen); }
int XConnection::Fd() const { return XConnectionNumber(m_display.get()); }

void XConnection::Flush() {
  Display *d = m_display.get();
  XFlush(d);
  m_flushedNext = XNextRequest(d);
  m_pulledRead = XLastKnownRequestProcessed(d);
}

int XConnection::Pull() {
  Display *d = m_display.get();
  const int queued = XEventsQueued(d, QueuedAfterReading);
  m_pulledRead = XLastKnownRequestProcessed(d);
  return queued;
}

bool XConnection::Unsent() const { return XNextRequest(m_display.get()) != m_flushedNext; }
bool XConnection::MayHoldEvents() const { return XLastKnownRequestProcessed(m_display.get()) != m_pulledRead; }

void XConnection::SetRootSize(int width, int height) {
  m_rootWidth = width;
  m_rootHeight = height;
}

void XConnection::Record(const XError &error) {
  m_lastError = error;
  ++m_errorCount;
}

ErrorTrap::ErrorTrap(XConnection &connection) : m_connection(connection), m_start(XNextRequest(connection.Get())) {}

bool ErrorTrap::Failed() {
  XSync(m_connection.Get(), False);
  return m_connection.ErrorCount() > 0 && m_connection.LastError().serial >= m_start;
}

}  // namespace pm::x11
