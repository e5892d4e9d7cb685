#include "drivers/x11/X11Driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "drivers/DisplayError.h"
#include "drivers/x11/KeyNames.h"

namespace pm::x11 {

namespace {

PixelFormat FormatOf(const XConnection &x, const std::string &name) {
  const Visual *v = x.RootVisual();
  if (v->c_class != TrueColor) throw DisplayError("DISPLAY: \"" + name + "\" has no TrueColor default visual");
  return PixelFormat(static_cast<std::uint32_t>(v->red_mask), static_cast<std::uint32_t>(v->green_mask),
                     static_cast<std::uint32_t>(v->blue_mask));
}

bool WantShm(const XConnection &x, const X11Config &config) {
  return !config.noShm && XShmQueryExtension(x.Get());
}

// The server's time now: the timestamp of a property change on a window
// of our own, one round trip. An event read later may have waited long.
std::uint32_t ServerTimeNow(XConnection &x) {
  Display *d = x.Get();
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  const Window w = XCreateWindow(d, x.Root(), -1, -1, 1, 1, 0, 0, InputOnly, nullptr, CWEventMask, &attrs);
  const unsigned char nothing = 0;
  XChangeProperty(d, w, x.Atom().netWmPid, XA_CARDINAL, 32, PropModeAppend, &nothing, 0);
  XEvent e{};
  XWindowEvent(d, w, PropertyChangeMask, &e);
  XDestroyWindow(d, w);
  return static_cast<std::uint32_t>(e.xproperty.time);
}

}  // namespace

X11Driver::X11Driver(const X11Config &config)
    : m_config(config),
      m_x(config.display),
      m_format(FormatOf(m_x, config.display)),
      m_reader(m_x, m_format, WantShm(m_x, config)),
      m_raw(m_x),
      m_watch(m_x) {
  m_handlers[ButtonPress] = &X11Driver::OnButton;
  m_handlers[ButtonRelease] = &X11Driver::OnButton;
  m_handlers[MotionNotify] = &X11Driver::OnMotion;
  m_handlers[KeyPress] = &X11Driver::OnKey;
  m_handlers[Expose] = &X11Driver::OnExpose;
  m_handlers[ClientMessage] = &X11Driver::OnClientMessage;
  m_handlers[ConfigureNotify] = &X11Driver::OnConfigure;
  m_handlers[MappingNotify] = &X11Driver::OnMapping;
  XSelectInput(m_x.Get(), m_x.Root(), StructureNotifyMask);  // the screen's size
  m_clock.Tie(ServerTimeNow(m_x));
  Window root = 0;
  Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  if (XQueryPointer(m_x.Get(), m_x.Root(), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    m_pointer = PointFromX(rx, ry, m_x.RootHeight());
  }
}

X11Driver::~X11Driver() {
  if (m_grabbed) XUngrabPointer(m_x.Get(), CurrentTime);
  m_windows.clear();
  XSync(m_x.Get(), False);
}

// --- Top-level windows ---

TopLevelWindow *X11Driver::Find(SurfaceId id) const {
  const auto it = m_windows.find(id);
  return it == m_windows.end() ? nullptr : it->second.get();
}

TopLevelWindow *X11Driver::FindNative(Window w) const {
  for (const auto &[id, window] : m_windows) {
    if (window->Handle() == w) return window.get();
  }
  return nullptr;
}

Window X11Driver::NativeWindow(SurfaceId id) const {
  const TopLevelWindow *w = Find(id);
  return w ? w->Handle() : 0;
}

void X11Driver::CreateTopLevel(SurfaceId id, const TopLevelInfo &info) {
  if (Find(id)) return;
  const TopLevelWindow *owner = Find(info.owner);
  m_windows[id] = std::make_unique<TopLevelWindow>(m_x, info, owner ? owner->Handle() : 0, m_format,
                                                   WantShm(m_x, m_config) && m_reader.Shared());
  m_stack.push_back(id);  // a new X window starts above its siblings
}

void X11Driver::DestroyTopLevel(SurfaceId id) {
  if (id == m_keyboardHolder) {
    XUngrabKeyboard(m_x.Get(), CurrentTime);
    m_keyboardHolder = 0;
  }
  m_windows.erase(id);
  std::erase(m_stack, id);
}

void X11Driver::DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) {
  if (TopLevelWindow *w = Find(id)) {
    const TopLevelWindow *owner = Find(info.owner);
    w->Describe(info, owner ? owner->Handle() : 0);
    XFlush(m_x.Get());
  }
}

void X11Driver::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible) {
  TopLevelWindow *w = Find(id);
  if (!w) return;
  w->Configure(rect, visible);
  UpdateKeyboardGrab(id, *w);
}

// Menus are override-redirect, so no window manager gives them the
// keyboard: a shown menu takes it, as pop-up menus do everywhere on X.
void X11Driver::UpdateKeyboardGrab(SurfaceId id, const TopLevelWindow &w) {
  if (w.Kind() != TopLevelKind::Menu) return;
  const bool shown = w.Visible() && !RectEmpty(w.Rect());
  if (shown && m_keyboardHolder != id) {
    XGrabKeyboard(m_x.Get(), w.Handle(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    m_keyboardHolder = id;
  } else if (!shown && m_keyboardHolder == id) {
    XUngrabKeyboard(m_x.Get(), CurrentTime);
    m_keyboardHolder = 0;
  }
  XFlush(m_x.Get());
}

void X11Driver::RestackTopLevel(SurfaceId id, SurfaceId below) {
  TopLevelWindow *w = Find(id);
  if (!w || id == below) return;
  std::erase(m_stack, id);
  XWindowChanges changes{};
  unsigned int mask = CWStackMode;
  if (const TopLevelWindow *under = below ? Find(below) : nullptr) {
    m_stack.insert(std::find(m_stack.begin(), m_stack.end(), below) + 1, id);
    changes.sibling = under->Handle();
    changes.stack_mode = Above;
    mask |= CWSibling;
  } else {
    // Beneath our lowest window, not beneath every other client's.
    if (!m_stack.empty()) {
      changes.sibling = Find(m_stack.front())->Handle();
      mask |= CWSibling;
    }
    changes.stack_mode = Below;
    m_stack.insert(m_stack.begin(), id);
  }
  if (mask & CWSibling) {
    // Under a reparenting window manager the windows are not siblings: this
    // asks the manager instead.
    XReconfigureWMWindow(m_x.Get(), w->Handle(), m_x.Screen(), mask, &changes);
  }
  XFlush(m_x.Get());
}

void X11Driver::Present(SurfaceId id, const Surface &surface, const RECTL &damaged) {
  if (TopLevelWindow *w = Find(id)) w->Present(surface, damaged);
}

std::span<const XRect> X11Driver::OurWindows() {
  m_ours.clear();
  for (const auto &[id, w] : m_windows) {
    if (w->Visible()) m_ours.push_back(ToX(w->Rect(), m_x.RootHeight()));
  }
  return m_ours;
}

// --- The screen ---

void X11Driver::WatchScreenArea(const RECTL &area) {
  const XRect watched = RectEmpty(area) ? XRect{} : ToX(area, m_x.RootHeight());
  m_watch.Watch(watched, NowMs());
  if (watched.Empty()) m_change.reset();
}

std::optional<RECTL> X11Driver::TakeScreenChange() {
  if (const auto due = m_watch.Throttle().Due(NowMs())) m_change = FromX(*due, m_x.RootHeight());
  return std::exchange(m_change, std::nullopt);
}

// --- Input ---

void X11Driver::GrabPointer(bool grab) {
  if (grab == m_grabbed) return;
  Display *d = m_x.Get();
  if (grab) {
    constexpr unsigned int kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // Another client's grab refuses ours; the runtime's tracking then just
    // sees what reaches its own windows.
    m_grabbed = XGrabPointer(d, m_x.Root(), False, kMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                GrabSuccess;
  } else {
    XUngrabPointer(d, CurrentTime);
    m_grabbed = false;
  }
  XFlush(d);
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

void X11Driver::QueryPointer() {
  Window root = 0;
  Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  // False: the pointer is on another screen of this display.
  if (!XQueryPointer(m_x.Get(), m_x.Root(), &root, &child, &rx, &ry, &wx, &wy, &mask)) return;
  PushPointer(InputKind::PointerMove, rx, ry, 0, NowMs());
}

void X11Driver::OnButton(XEvent &e) {
  const XButtonEvent &b = e.xbutton;
  if (b.button < Button1 || b.button > Button3) return;  // the wheel and beyond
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
  std::string name = KeyName(sym, std::string_view(text.data(), static_cast<std::size_t>(length > 0 ? length : 0)));
  if (name.empty()) return;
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
  if (static_cast<Atom>(c.data.l[0]) != m_x.Atom().wmDeleteWindow || !FindNative(c.window)) return;
  InputEvent close;
  close.kind = InputKind::CloseRequest;
  close.pt = m_pointer;
  close.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(close));
}

void X11Driver::OnConfigure(XEvent &e) {
  const XConfigureEvent &c = e.xconfigure;
  if (c.window != m_x.Root() || (c.width == m_x.RootWidth() && c.height == m_x.RootHeight())) return;
  m_x.SetRootSize(c.width, c.height);
  // Our windows keep their place counted from the bottom of the screen.
  for (const auto &[id, w] : m_windows) w->Configure(w->Rect(), w->Visible());
}

void X11Driver::OnMapping(XEvent &e) { XRefreshKeyboardMapping(&e.xmapping); }

void X11Driver::Dispatch(XEvent &e) {
  if (m_raw.Is(e)) {
    m_queryPending = true;  // one query answers the whole burst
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

void X11Driver::Drain() {
  Display *d = m_x.Get();
  while (XPending(d) > 0) {
    XEvent e{};
    XNextEvent(d, &e);
    Dispatch(e);
  }
  if (m_queryPending) {
    m_queryPending = false;
    QueryPointer();
  }
}

std::optional<InputEvent> X11Driver::PollEvent() {
  if (m_queue.empty()) Drain();
  if (m_queue.empty()) return std::nullopt;
  InputEvent e = std::move(m_queue.front());
  m_queue.pop_front();
  return e;
}

std::optional<InputEvent> X11Driver::WaitEvent(std::optional<std::uint64_t> timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The timeout on a clock finer than NowMs(), so it never ends early.
  const bool limited = timeoutMs.has_value();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limited ? *timeoutMs : 0);
  const std::uint64_t fallbackMs =
      m_raw.Available() ? m_config.pointerFallbackMs : std::min(m_config.pointerFallbackMs, kPollingMs);
  for (;;) {
    if (auto e = PollEvent()) return e;
    const std::uint64_t now = NowMs();
    if (const auto due = m_watch.Throttle().Due(now)) {
      m_change = FromX(*due, m_x.RootHeight());
      return std::nullopt;
    }
    if (m_change) return std::nullopt;  // still waiting to be taken

    std::uint64_t until = m_lastWake + fallbackMs;
    if (const auto deadline = m_watch.Throttle().Deadline()) until = std::min(until, *deadline);
    std::uint64_t waitMs = until > now ? until - now : 0;
    if (limited) {
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return std::nullopt;
      const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      waitMs = std::min(waitMs, static_cast<std::uint64_t>(leftMs));
    }

    XFlush(m_x.Get());
    pollfd fd{m_x.Fd(), POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::min<std::uint64_t>(waitMs, 60'000)));
    const std::uint64_t after = NowMs();
    if (ready > 0) {
      m_lastWake = after;
    } else if (ready == 0 && after >= m_lastWake + fallbackMs) {
      m_lastWake = after;
      QueryPointer();
    }
  }
}

}  // namespace pm::x11
