// SPDX-License-Identifier: MIT
#include "zoomlet_x11.h"

#include "program_run.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace x11_test {
namespace {

// Gives an empty string when the window has no such property, when the property is not of type
// UTF8_STRING or when the read fails, so such a window simply matches no title asked for. The
// length of 256 counts 32-bit units, so up to 1024 bytes of a title are read.
std::string Title(Display *d, Window w) {
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<const char *>(data), count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

// Depth first, a window before its children. A window that vanishes raises an X error, and Xlib's
// default handler for that ends the process, so a walk over windows that may go needs a handler
// that returns, as FindWindows installs.
void Walk(Display *d, Window w, const std::function<void(Window)> &visit) {
  visit(w);
  Window root = 0;
  Window parent = 0;
  Window *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;  // gone meanwhile
  // Copied so that Xlib's array is freed before the recursion, and no level holds one while its
  // children are walked.
  const std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) Walk(d, child, visit);
}

void AskTheManager(Display *d, Window root, Window w, const char *type, long l0, long l1) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  // The two masks address the event to whoever selected them on the root, which is the window
  // manager. The XSync after it ensures the server has taken the event, not that the manager has
  // acted on it, so callers poll for the effect.
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

ZoomletSession::ZoomletSession() : ProgramSession(ZOOMLET_PATH, ZOOMLET_PMINI) {}

void ZoomletSession::Start(const std::string &name, const std::string &display) {
  const std::string server = display.empty() ? std::getenv("DISPLAY") : display;
  // A name holds one process id, and a second Start under it replaces the first. Wait and Kill
  // clear the entry, after which the name can be used again.
  m_running[name] = Spawn(name, {{"PM_DISPLAY", "x11"}, {"DISPLAY", server}});
}

bool ZoomletSession::Running(const std::string &name) {
  const auto it = m_running.find(name);
  return it != m_running.end() && ProgramSession::Running(it->second);
}

int ZoomletSession::Wait(const std::string &name, int ms) {
  const auto it = m_running.find(name);
  if (it == m_running.end()) return -1;
  const pid_t pid = it->second;
  // Forgotten before the wait, so however it ends, Pid then gives 0 and another Wait gives -1 at
  // once.
  m_running.erase(it);
  return ProgramSession::Wait(pid, ms);
}

void ZoomletSession::Kill(const std::string &name) {
  const auto it = m_running.find(name);
  if (it == m_running.end()) return;
  ProgramSession::Kill(it->second);
  m_running.erase(it);
}

pid_t ZoomletSession::Pid(const std::string &name) const {
  const auto it = m_running.find(name);
  return it == m_running.end() ? 0 : it->second;
}

std::optional<Record> ZoomletSession::StoredWithin(const Record &expected, int ms) const {
  std::optional<Record> last;
  // The poll's verdict is dropped on purpose: on a time-out the caller gets the record that was
  // there instead, and its comparison can print it.
  PollUntil(
      [&] {
        last = Stored();
        return last == expected;
      },
      ms);
  return last;
}

// Windows come and go while the tree is walked; one gone meanwhile is
// simply not found.
static int IgnoreError(Display *, XErrorEvent *) { return 0; }

std::vector<Place> FindWindows(const Probe &probe, const std::function<bool(Display *, Window)> &match) {
  Display *d = probe.Get();
  // Errors of earlier requests arrive here, while the previous handler is still in place. The
  // XSync after the walk does the same for the walk's own errors before that handler returns.
  XSync(d, False);
  const XErrorHandler previous = XSetErrorHandler(IgnoreError);
  std::vector<Place> found;
  Walk(d, probe.Root(), [&](Window w) {
    XWindowAttributes attrs{};
    if (!match(d, w) || !XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a manager's frame, so
    // the window's origin is translated to the root.
    XTranslateCoordinates(d, w, probe.Root(), 0, 0, &x, &y, &child);
    found.push_back(Place{x, y, attrs.width, attrs.height, w, attrs.override_redirect != 0});
  });
  XSync(d, False);
  XSetErrorHandler(previous);
  return found;
}

std::vector<Place> FindWindows(const Probe &probe, const std::string &title) {
  return FindWindows(probe, [&](Display *d, Window w) { return Title(d, w) == title; });
}

std::optional<Place> FindWindow(const Probe &probe, const std::string &title, int width) {
  for (const Place &p : FindWindows(probe, title))
    if (width == 0 || p.width == width) return p;
  return std::nullopt;
}

std::optional<std::size_t> ManagedWindows(const Probe &probe, const std::string &title) {
  Display *d = probe.Get();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, probe.Root(), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) != Success ||
      type != XA_WINDOW) {
    if (data) XFree(data);
    return std::nullopt;
  }
  std::size_t n = 0;
  // Xlib hands out 32-bit property items as longs, whatever a long's size, hence the cast to
  // unsigned long and not to a 32-bit type.
  const auto *windows = reinterpret_cast<const unsigned long *>(data);
  for (unsigned long i = 0; i < count; ++i) n += Title(d, windows[i]) == title;
  XFree(data);
  return n;
}

std::optional<Place> WaitForWindow(const Probe &probe, const std::string &title, int ms, int width) {
  std::optional<Place> found;
  PollUntil([&] { return (found = FindWindow(probe, title, width)).has_value(); }, ms);
  return found;
}

std::vector<Place> SettledWindows(const Probe &probe, std::size_t count, const std::string &title) {
  if (!PollUntil([&] { return FindWindows(probe, title).size() == count; })) return {};
  // The count is only the condition to begin: the windows returned are those of the last look, and
  // may be more or fewer if some came or went while settling.
  return Settled([&] { return FindWindows(probe, title); });
}

bool FocusComes(const Probe &probe, Window w, int ms) {
  return PollUntil(
      [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(probe.Get(), &focus, &revert);
        return focus == w;
      },
      ms);
}

bool KeyboardHeld(const Probe &probe) {
  Display *d = probe.Get();
  const int result = XGrabKeyboard(d, probe.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  // Given back at once, since holding it would keep the keys from the program under test. Only
  // AlreadyGrabbed counts as held; other refusals give false.
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return result == AlreadyGrabbed;
}

int ViewMismatches(const Probe &probe, const Place &client, int pointerX, int pointerY, bool grid, int factor,
                   int columns, int rows, const ScreenPicture &screen) {
  return ViewMismatches(probe.Read(client.x, client.y, client.width, client.height), client.width, client.height,
                        pointerX, pointerY, grid, factor, columns, rows, screen);
}

int ViewMismatches(const std::vector<pm::Pixel> &shown, int width, int height, int pointerX, int pointerY, bool grid,
                   int factor, int columns, int rows, const ScreenPicture &screen) {
  // A short or refused read gives -1, which no caller polling for 0 can take for a match.
  if (shown.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return -1;
  int bad = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = x / factor;
      const int j = y / factor;
      // The line is the last pixel of each square: at factor 7, x 0 to 5 show column 0, x 6 is
      // white and x 7 starts column 1. Sixteen columns with the grid fill 111 pixels, as the line
      // after the last one is left out.
      const bool line = grid && (x % factor == factor - 1 || y % factor == factor - 1);
      // Here shown[0] is a mere filler: the test below skips the same pixels, and `screen` is not
      // asked about points outside the block.
      const pm::Pixel expected = i >= columns || j >= rows ? shown[0]  // beyond the block: not checked
                                 : line                    ? 0xFFFFFF
                                                           : screen(pointerX + i, pointerY + j);
      if (i < columns && j < rows && shown[static_cast<std::size_t>(y * width + x)] != expected) ++bad;
    }
  }
  return bad;
}

std::size_t SettledPaints(const ZoomletSession &session, const std::string &name, int quietMs) {
  std::size_t count = session.Calls("WinBeginPaint", name).size();
  // Each new paint starts the quiet time afresh, with no limit on the whole. The count returned is
  // a baseline: a later, larger count means a paint came since.
  while (PollUntil([&] { return session.Calls("WinBeginPaint", name).size() != count; }, quietMs)) {
    count = session.Calls("WinBeginPaint", name).size();
  }
  return count;
}

std::vector<pm::Pixel> ReadWindow(Display *d, Window w, int x, int y, int width, int height) {
  XImage *image =
      XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  std::vector<pm::Pixel> out;
  if (!image) return out;
  for (int row = 0; row < height; ++row) {
    // Keeps the low 24 bits, so that whatever a 32-bit pixel carries in its top byte does not
    // upset a comparison.
    for (int col = 0; col < width; ++col) out.push_back(static_cast<pm::Pixel>(XGetPixel(image, col, row) & 0xFFFFFF));
  }
  XDestroyImage(image);
  return out;
}

}  // namespace x11_test
