// SPDX-License-Identifier: MIT
// A window manager that frames each window it maps at a place of its own
// and refuses every later place the window asks for, as weston's xwm does
// to an X client: whether it says so (a manager's own configure notice) or
// says nothing, the runtime ends up with the place the server shows.
#include "support.h"

#include <poll.h>

#include <atomic>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pm::x11 {
namespace {

using x11_test::Collect;
using x11_test::MakeDriver;
using x11_test::Probe;

std::atomic<int> g_errors = 0;
int CountError(Display *, XErrorEvent *) {
  ++g_errors;
  return 0;
}

// Runs on a connection and a thread of its own while it lives. A window
// may go while it is handled: the errors are counted, not fatal.
class RefusingManager {
 public:
  RefusingManager(int frameX, int frameY, bool tells)
      : m_previous(XSetErrorHandler(CountError)), m_frameX(frameX), m_frameY(frameY), m_tells(tells) {
    Display *d = m_x.Get();
    g_errors = 0;
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (g_errors != 0) {
      XSetErrorHandler(m_previous);
      throw std::runtime_error("another window manager runs");
    }
    m_thread = std::jthread([this](const std::stop_token &stop) { Run(stop); });
  }
  ~RefusingManager() {
    m_thread.request_stop();
    m_thread.join();
    XSetErrorHandler(m_previous);
  }
  RefusingManager(const RefusingManager &) = delete;
  RefusingManager &operator=(const RefusingManager &) = delete;

 private:
  void Run(const std::stop_token &stop) {
    Display *d = m_x.Get();
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    while (!stop.stop_requested()) {
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        Handle(e);
      }
      poll(&fd, 1, 10);
    }
  }

  void Handle(const XEvent &e) {
    Display *d = m_x.Get();
    if (e.type == MapRequest) {
      const Window w = e.xmaprequest.window;
      if (m_frames.contains(w)) return;
      XWindowAttributes attrs{};
      XGetWindowAttributes(d, w, &attrs);
      const Window frame =
          XCreateSimpleWindow(d, DefaultRootWindow(d), m_frameX, m_frameY, static_cast<unsigned>(attrs.width),
                              static_cast<unsigned>(attrs.height), 0, 0, 0);
      XSelectInput(d, frame, SubstructureRedirectMask | SubstructureNotifyMask);
      XAddToSaveSet(d, w);
      XReparentWindow(d, w, frame, 0, 0);
      m_frames[w] = frame;
      XMapWindow(d, w);
      XMapWindow(d, frame);
      Tell(w, attrs.width, attrs.height);
    } else if (e.type == ConfigureRequest) {
      const XConfigureRequestEvent &r = e.xconfigurerequest;
      XWindowChanges changes{};
      changes.x = r.x;
      changes.y = r.y;
      changes.width = r.width;
      changes.height = r.height;
      const auto framed = m_frames.find(r.window);
      if (framed == m_frames.end()) {
        // Not mapped yet: nobody sees it, it may go where it likes.
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask & (CWX | CWY | CWWidth | CWHeight)), &changes);
      } else {
        // Its size, at the manager's place.
        const auto sized = static_cast<unsigned>(r.value_mask & (CWWidth | CWHeight));
        XConfigureWindow(d, framed->second, sized, &changes);
        XConfigureWindow(d, r.window, sized, &changes);
        XWindowAttributes attrs{};
        XGetWindowAttributes(d, r.window, &attrs);
        Tell(r.window, attrs.width, attrs.height);
      }
    } else if (e.type == DestroyNotify) {
      const auto framed = m_frames.find(e.xdestroywindow.window);
      if (framed == m_frames.end()) return;
      XDestroyWindow(d, framed->second);
      m_frames.erase(framed);
    }
    XFlush(d);
  }

  // A manager's notice of where the window is, if it gives one.
  void Tell(Window w, int width, int height) {
    if (!m_tells) return;
    XEvent notice{};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.event = w;
    notice.xconfigure.window = w;
    notice.xconfigure.x = m_frameX;
    notice.xconfigure.y = m_frameY;
    notice.xconfigure.width = width;
    notice.xconfigure.height = height;
    XSendEvent(m_x.Get(), w, False, StructureNotifyMask, &notice);
  }

  XErrorHandler m_previous;
  Probe m_x;  // its connection
  const int m_frameX, m_frameY;
  const bool m_tells;
  std::map<Window, Window> m_frames;  // client, frame
  std::jthread m_thread;
};

// The last place the driver told of surface 1, if any.
std::optional<POINTL> LastMove(const std::vector<InputEvent> &events) {
  std::optional<POINTL> at;
  for (const InputEvent &e : events) {
    if (e.kind == InputKind::Moved && e.surface == 1) at = e.at;
  }
  return at;
}

std::string Text(const std::optional<POINTL> &at) {
  return at ? std::to_string(at->x) + "," + std::to_string(at->y) : "none";
}

TEST(X11RefusingManager, TheRuntimeTakesThePlaceTheServerShows) {
  // The frame at X's (300, 100): a 64 x 48 window's lower-left at the
  // platform's (300, 768 - 100 - 48).
  const POINTL kept{300, 620};
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "a manager that says where it keeps the window" : "a manager that says nothing");
    RefusingManager manager(300, 100, tells);
    auto driver = MakeDriver();
    driver->CreateTopLevel(1, {});
    driver->ConfigureTopLevel(1, {100, 200, 164, 248}, true, {0, 0});
    // Long enough for any word the manager has on the place it gave.
    EXPECT_EQ(Text(LastMove(Collect(*driver, 600))), Text(kept)) << "where the manager put it as it mapped it";
    driver->ConfigureTopLevel(1, {400, 300, 464, 348}, true, {0, 0});
    EXPECT_EQ(Text(LastMove(Collect(*driver, 300))), Text(kept)) << "a place the manager refused";
  }
}

}  // namespace
}  // namespace pm::x11
