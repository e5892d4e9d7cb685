// SPDX-License-Identifier: MIT
// The x11 driver's input: X events through the table of handlers into the
// runtime's InputEvents, the wait on the connection's socket, and the
// pointer: raw-motion wake-ups, one query a refresh, the slow fallback.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <utility>

#include "drivers/x11/KeyNames.h"
#include "drivers/x11/X11Driver.h"

namespace pm::x11 {

void X11Driver::InstallHandlers() {
  m_handlers[ButtonPress] = &X11Driver::OnButton;
  m_handlers[ButtonRelease] = &X11Driver::OnButton;
  m_handlers[MotionNotify] = &X11Driver::OnMotion;
  m_handlers[KeyPress] = &X11Driver::OnKey;
  m_handlers[Expose] = &X11Driver::OnExpose;
  m_handlers[ClientMessage] = &X11Driver::OnClientMessage;
  m_handlers[ConfigureNotify] = &X11Driver::OnConfigure;
  m_handlers[ReparentNotify] = &X11Driver::OnReparent;
  m_handlers[MappingNotify] = &X11Driver::OnMapping;
  m_handlers[FocusIn] = &X11Driver::OnFocus;
  m_handlers[MapNotify] = &X11Driver::OnMap;
}

void X11Driver::GrabPointer(bool grab) {
  if (grab == m_grabbed) return;
  Display *d = m_x.Get();
  if (grab) {
    constexpr unsigned int kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // Another client's grab refuses ours; the runtime's tracking then just
    // sees what reaches its own windows.
    m_grabbed =
        XGrabPointer(d, m_x.Root(), False, kMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  } else {
    XUngrabPointer(d, CurrentTime);
    m_grabbed = false;
  }
  m_x.Flush();
}

void X11Driver::PushPointer(InputKind kind, int rootX, int rootY, int button, std::uint64_t timeMs) {
  const POINTL pt = PointFromX(rootX, rootY, m_x.RootHeight());
  if (kind == InputKind::PointerMove && pt.x == m_pointer.x && pt.y == m_pointer.y) return;
  m_pointer = pt;
  InputEvent e;
  e.kind = kind;
  e.pt = pt;
  e.button = button;
  e.timeMs = Monotonic(timeMs);
  m_queue.push_back(std::move(e));
}

// The server's times are tied to ours at the first event, late by however
// long it took to read; a query's own time could then fall before them.
std::uint64_t X11Driver::Monotonic(std::uint64_t timeMs) {
  m_lastTime = std::max(m_lastTime, timeMs);
  return m_lastTime;
}

// With the screen read that is likely to follow, in one flight (ScreenReader).
void X11Driver::QueryPointer() {
  ++m_pointerQueries;
  const auto answer = m_reader.QueryPointer(PointerInX());
  // Not the same screen: the pointer is on another screen of this display.
  if (!answer || !answer->sameScreen) return;
  PushPointer(InputKind::PointerMove, answer->rootX, answer->rootY, 0, NowMs());
}

void X11Driver::OnButton(XEvent &e) {
  const XButtonEvent &b = e.xbutton;
  if (b.button < Button1 || b.button > Button3) return;  // the wheel and beyond
  if (e.type == ButtonPress) m_userTime = static_cast<std::uint32_t>(b.time);
  // X numbers the middle button 2 and the right one 3, as the platform does.
  PushPointer(e.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp, b.x_root, b.y_root,
              static_cast<int>(b.button), m_clock.FromServer(static_cast<std::uint32_t>(b.time)));
}

void X11Driver::OnMotion(XEvent &e) {
  const XMotionEvent &m = e.xmotion;
  PushPointer(InputKind::PointerMove, m.x_root, m.y_root, 0, m_clock.FromServer(static_cast<std::uint32_t>(m.time)));
}

void X11Driver::OnKey(XEvent &e) {
  std::array<char, 16> text{};
  KeySym sym = NoSymbol;
  const int length = XLookupString(&e.xkey, text.data(), static_cast<int>(text.size()), &sym, nullptr);
  std::string name =
      KeyName(sym, std::string_view(text.data(), static_cast<std::size_t>(length > 0 ? length : 0)), e.xkey.state);
  if (name.empty()) return;
  m_userTime = static_cast<std::uint32_t>(e.xkey.time);
  InputEvent k;
  k.kind = InputKind::Key;
  k.key = std::move(name);
  k.pt = m_pointer;
  k.timeMs = Monotonic(m_clock.FromServer(static_cast<std::uint32_t>(e.xkey.time)));
  m_queue.push_back(std::move(k));
}

void X11Driver::OnExpose(XEvent &e) {
  const XExposeEvent &x = e.xexpose;
  if (TopLevelWindow *w = FindNative(x.window)) w->Repaint({x.x, x.y, x.width, x.height});
}

void X11Driver::OnClientMessage(XEvent &e) {
  const XClientMessageEvent &c = e.xclient;
  if (c.message_type != m_x.Atom().wmProtocols || c.format != 32) return;
  if (static_cast<Atom>(c.data.l[0]) == m_x.Atom().netWmPing && FindNative(c.window)) {
    XEvent pong = e;
    pong.xclient.window = m_x.Root();
    XSendEvent(m_x.Get(), m_x.Root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &pong);
    m_x.Flush();
    return;
  }
  if (static_cast<Atom>(c.data.l[0]) != m_x.Atom().wmDeleteWindow || !FindNative(c.window)) return;
  InputEvent close;
  close.kind = InputKind::CloseRequest;
  close.pt = m_pointer;
  close.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(close));
}

void X11Driver::OnConfigure(XEvent &e) {
  const XConfigureEvent &c = e.xconfigure;
  if (c.window != m_x.Root()) {
    for (const auto &[id, w] : m_windows) {
      if (w->Handle() != c.window) continue;
      if (!c.send_event) w->SizedByServer(c.width, c.height);
      if (const auto at = w->DesktopMove(c)) PushMove(id, *at);
      return;
    }
    return;
  }
  if (c.width == m_x.RootWidth() && c.height == m_x.RootHeight()) return;
  m_x.SetRootSize(c.width, c.height);
  // Our windows keep their place counted from the bottom of the screen.
  for (const auto &[id, w] : m_windows) w->Configure(w->Rect(), w->Visible());
}

void X11Driver::OnReparent(XEvent &e) {
  if (TopLevelWindow *w = FindNative(e.xreparent.window)) w->Reparented(e.xreparent.parent != m_x.Root());
}

// Only the latest place of a window matters: one still queued gives way.
void X11Driver::PushMove(SurfaceId id, POINTL at) {
  std::erase_if(m_queue, [id](const InputEvent &q) { return q.kind == InputKind::Moved && q.surface == id; });
  InputEvent moved;
  moved.kind = InputKind::Moved;
  moved.surface = id;
  moved.at = at;
  moved.pt = m_pointer;
  moved.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(moved));
}

// The window manager (or our own request, on a bare server) gave one of
// our windows the keyboard; a grab's comings and goings are no change.
void X11Driver::OnFocus(XEvent &e) {
  const XFocusChangeEvent &f = e.xfocus;
  if (f.mode != NotifyNormal && f.mode != NotifyWhileGrabbed) return;
  if (f.detail == NotifyPointer || f.detail == NotifyInferior) return;
  for (const auto &[id, w] : m_windows) {
    if (w->Handle() != f.window || w->Kind() == TopLevelKind::Menu) continue;
    InputEvent focused;
    focused.kind = InputKind::Focused;
    focused.surface = id;
    focused.pt = m_pointer;
    focused.timeMs = Monotonic(NowMs());
    m_queue.push_back(std::move(focused));
  }
}

void X11Driver::OnMap(XEvent &e) {
  if (e.xmap.window == m_focusOnMap) TakeFocusIfMapped();
}

void X11Driver::OnMapping(XEvent &e) { XRefreshKeyboardMapping(&e.xmapping); }

void X11Driver::Dispatch(XEvent &e) {
  if (m_raw.Is(e)) {
    m_pace.Moved();
    return;
  }
  if (m_watch.Wants(e)) {
    m_watch.Handle(e, OurWindows(), NowMs());
    return;
  }
  if (e.type >= 0 && e.type < LASTEvent && m_handlers[static_cast<std::size_t>(e.type)]) {
    (this->*m_handlers[static_cast<std::size_t>(e.type)])(e);
  }
}

// Xlib's queue, topped up from the socket only when it may have something:
// a read that finds nothing costs Xlib two system calls, a poll one.
bool X11Driver::EventsWaiting(Reading reading) {
  if (XEventsQueued(m_x.Get(), QueuedAlready) > 0) return true;
  if (reading == Reading::IfReady && !m_x.MayHoldEvents()) {
    pollfd fd{m_x.Fd(), POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) return false;
  }
  return m_x.Pull() > 0;
}

void X11Driver::Drain(Reading reading) {
  Display *d = m_x.Get();
  for (bool more = EventsWaiting(reading); more; more = XEventsQueued(d, QueuedAlready) > 0) {
    XEvent e{};
    XNextEvent(d, &e);
    Dispatch(e);
  }
  if (m_pace.Due(NowMs())) QueryPointer();
}

std::optional<InputEvent> X11Driver::Take() {
  if (m_queue.empty()) return std::nullopt;
  InputEvent e = std::move(m_queue.front());
  m_queue.pop_front();
  m_handedPointer = e.pt;
  return e;
}

std::optional<InputEvent> X11Driver::PollEvent() {
  if (m_queue.empty() && !m_pace.Quiet(NowMs())) Drain(Reading::IfReady);
  return Take();
}

std::optional<InputEvent> X11Driver::WaitEvent(std::optional<std::uint64_t> timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The timeout on a clock finer than NowMs(), so it never ends early.
  const bool limited = timeoutMs.has_value();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limited ? *timeoutMs : 0);
  const std::uint64_t fallbackMs =
      m_raw.Available() ? m_config.pointerFallbackMs : std::min(m_config.pointerFallbackMs, kPollingMs);
  Reading reading = Reading::IfReady;
  for (;;) {
    if (m_queue.empty() && !m_pace.Quiet(NowMs())) Drain(reading);
    if (auto e = Take()) return e;
    const std::uint64_t now = NowMs();
    if (const auto due = m_watch.Due(now)) {
      m_change = FromX(*due, m_x.RootHeight());
      return std::nullopt;
    }
    if (m_change) return std::nullopt;  // still waiting to be taken
    if (m_keyboardRetryAt && now >= *m_keyboardRetryAt) GrabKeyboard();

    std::uint64_t until = m_lastWake + fallbackMs;
    if (const auto deadline = m_watch.Deadline()) until = std::min(until, *deadline);
    if (const auto deadline = m_pace.Deadline()) until = std::min(until, *deadline);
    if (m_keyboardRetryAt) until = std::min(until, *m_keyboardRetryAt);
    std::uint64_t waitMs = until > now ? until - now : 0;
    if (limited) {
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return std::nullopt;
      const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      waitMs = std::min(waitMs, static_cast<std::uint64_t>(leftMs));
    }

    if (m_pace.Quiet(now)) {
      // A moving pointer's refresh: sleep through it, reading nothing. The
      // pointer is known to move, so no fallback query is due; a watch or
      // a keyboard retry may wait out the refresh.
      std::uint64_t sleepMs = m_pace.QuietUntil() - now;
      if (limited) {
        const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        sleepMs = std::min(sleepMs, static_cast<std::uint64_t>(std::max<std::int64_t>(leftMs, 1)));
      }
      m_x.Flush();
      poll(nullptr, 0, static_cast<int>(sleepMs));
      m_lastWake = NowMs();
      reading = Reading::IfReady;
      continue;
    }
    if (m_x.Unsent() || m_x.MayHoldEvents()) {
      m_x.Flush();
      if (XEventsQueued(m_x.Get(), QueuedAlready) > 0) {
        reading = Reading::IfReady;
        continue;
      }
    }
    pollfd fd{m_x.Fd(), POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::min<std::uint64_t>(waitMs, 60'000)));
    const std::uint64_t after = NowMs();
    reading = ready > 0 ? Reading::Now : Reading::IfReady;
    if (ready > 0) {
      m_lastWake = after;
    } else if (ready == 0 && after >= m_lastWake + fallbackMs) {
      m_lastWake = after;
      QueryPointer();
    }
  }
}

}  // namespace pm::x11
