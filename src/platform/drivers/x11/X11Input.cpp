// SPDX-License-Identifier: MIT
// The x11 driver's input: X events through the table of handlers into the
// runtime's InputEvents, the wait on the connection's socket, and the
// pointer: raw-motion wake-ups, one query a refresh, the slow fallback.
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <utility>

#include "drivers/x11/KeyNames.h"
#include "drivers/x11/KeyboardMap.h"
#include "drivers/x11/WaitTimers.h"
#include "drivers/x11/X11Driver.h"

namespace pm::x11 {

void X11Driver::InstallHandlers() {
  m_handlers[XCB_BUTTON_PRESS] = &X11Driver::OnButton;
  m_handlers[XCB_BUTTON_RELEASE] = &X11Driver::OnButton;
  m_handlers[XCB_MOTION_NOTIFY] = &X11Driver::OnMotion;
  m_handlers[XCB_KEY_PRESS] = &X11Driver::OnKey;
  m_handlers[XCB_EXPOSE] = &X11Driver::OnExpose;
  m_handlers[XCB_CLIENT_MESSAGE] = &X11Driver::OnClientMessage;
  m_handlers[XCB_CONFIGURE_NOTIFY] = &X11Driver::OnConfigure;
  m_handlers[XCB_REPARENT_NOTIFY] = &X11Driver::OnReparent;
  m_handlers[XCB_MAPPING_NOTIFY] = &X11Driver::OnMapping;
  m_handlers[XCB_FOCUS_IN] = &X11Driver::OnFocus;
  m_handlers[XCB_MAP_NOTIFY] = &X11Driver::OnMap;
  m_handlers[XCB_PROPERTY_NOTIFY] = &X11Driver::OnProperty;
  m_handlers[XCB_DESTROY_NOTIFY] = &X11Driver::OnDestroy;
}

void X11Driver::GrabPointer(bool grab) {
  if (grab == m_grabbed) return;
  if (grab) {
    constexpr std::uint16_t kMask =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    // Another client's grab refuses ours; the runtime's tracking then just
    // sees what reaches its own windows.
    const auto reply = m_x.Answer<xcb_grab_pointer_reply_t>(
        xcb_grab_pointer(m_x.Get(), 0, m_x.Root(), kMask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        xcb_grab_pointer_reply);
    m_grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
  } else {
    xcb_ungrab_pointer(m_x.Get(), XCB_CURRENT_TIME);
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

std::uint64_t X11Driver::FallbackMs() const {
  return m_raw.Available() ? m_config.pointerFallbackMs : std::min(m_config.pointerFallbackMs, kPollingMs);
}

// With the screen read that is likely to follow, in one flight (ScreenReader).
void X11Driver::QueryPointer() { Answered(m_reader.QueryPointer(PointerInX())); }

void X11Driver::CheckPointer() {
  const auto reply =
      m_x.Answer<xcb_query_pointer_reply_t>(xcb_query_pointer(m_x.Get(), m_x.Root()), xcb_query_pointer_reply);
  Answered(reply ? std::optional<PointerAnswer>({reply->root_x, reply->root_y, reply->same_screen != 0})
                 : std::nullopt);
}

// The server's answer to the check it timed, once the time has come. Its
// connection is not ordered with this one's events, so it may be older
// than a move read here since: a place it tells that is not the latest
// known is asked for again here, with the read a move brings.
void X11Driver::TakeCheck() {
  const auto answer = m_check.Take(NowMs());
  if (!answer) {
    // Failed: the driver times the checks itself from now on.
    if (!m_check.Available()) m_nextCheck = NowMs() + FallbackMs();
    return;
  }
  const POINTL at = PointFromX(answer->rootX, answer->rootY, m_x.RootHeight());
  if (answer->sameScreen && (at.x != m_pointer.x || at.y != m_pointer.y)) return QueryPointer();
  Answered(answer);
}

// Every answer puts the next check off, whatever asked.
void X11Driver::Answered(const std::optional<PointerAnswer> &answer) {
  ++m_pointerQueries;
  m_nextCheck = NowMs() + FallbackMs();
  // Not the same screen: the pointer is on another screen of this display.
  if (!answer || !answer->sameScreen) return;
  // The portal's pointer is the whole screen's; X's is only its windows'.
  if (m_portal && m_portal->Pointer()) return;
  PushPointer(InputKind::PointerMove, answer->rootX, answer->rootY, 0, NowMs());
}

// The check's connection is opened at its first arming, so the server
// times the checks only from the second on: the four round trips of that
// connection would hold the start. The first the driver times, as it does
// where the server cannot.
bool X11Driver::ServerTimesChecks() const { return m_check.Available() && m_checkedOnce; }

// The check for warps is due when the server's answer may be in (it wakes
// the wait itself, on the check's connection), at once to arm the server's
// timer again, or else at the driver's own time. While the portal tells
// where the pointer is, it rests.
std::optional<Deadline> X11Driver::WarpCheckDeadline() const {
  if (ServerTimesChecks()) {
    if (m_portal && m_portal->Pointer()) return std::nullopt;
    if (!m_check.Armed()) return Deadline{};
    return Deadline{.atMs = m_check.DueAt(), .serverWakes = true};
  }
  return Deadline{.atMs = m_nextCheck};
}

void X11Driver::CheckForWarps(std::uint64_t now) {
  // The portal's stream tells of every move, warps too: nothing to ask X.
  if (m_portal && m_portal->Pointer()) {
    m_nextCheck = now + FallbackMs();
    return;
  }
  if (ServerTimesChecks()) {
    if (m_check.Due(now)) TakeCheck();
    m_check.Arm(static_cast<std::uint32_t>(std::min<std::uint64_t>(FallbackMs(), 0xFFFFFFFF)), now);
  }
  if (!ServerTimesChecks() && now >= m_nextCheck) {
    CheckPointer();
    m_checkedOnce = true;
  }
}

// The events as XCB lays them out; `e` is one of the kind its handler was given for.
template <typename Event>
const Event &As(const xcb_generic_event_t &e) {
  return reinterpret_cast<const Event &>(e);
}

void X11Driver::OnButton(const xcb_generic_event_t &e) {
  const auto &b = As<xcb_button_press_event_t>(e);
  if (b.detail < 1 || b.detail > 3) return;  // the wheel and beyond
  const bool press = (e.response_type & 0x7F) == XCB_BUTTON_PRESS;
  if (press) m_userTime = b.time;
  int x = b.root_x, y = b.root_y;
  if (const TopLevelWindow *w = press && b.same_screen ? FindNative(b.event) : nullptr) {
    const XPos inside = w->Inside({b.event_x, b.event_y});
    x += inside.x - b.event_x;
    y += inside.y - b.event_y;
  }
  // X numbers the middle button 2 and the right one 3, as the platform does.
  PushPointer(press ? InputKind::ButtonDown : InputKind::ButtonUp, x, y, b.detail, m_clock.FromServer(b.time));
}

void X11Driver::OnMotion(const xcb_generic_event_t &e) {
  const auto &m = As<xcb_motion_notify_event_t>(e);
  PushPointer(InputKind::PointerMove, m.root_x, m.root_y, 0, m_clock.FromServer(m.time));
}

void X11Driver::OnKey(const xcb_generic_event_t &e) {
  const auto &key = As<xcb_key_press_event_t>(e);
  const KeySymbol sym = m_keys.Symbol(key.detail, key.state);
  const std::optional<KeyChord> chord = KeyChordOf(sym, TextOf(sym), key.state, m_keys.Alt());
  if (!chord) return;
  m_userTime = key.time;
  InputEvent k;
  k.kind = InputKind::Key;
  k.key = *chord;
  k.pt = m_pointer;
  k.timeMs = Monotonic(m_clock.FromServer(key.time));
  m_queue.push_back(std::move(k));
}

void X11Driver::OnExpose(const xcb_generic_event_t &e) {
  const auto &x = As<xcb_expose_event_t>(e);
  if (TopLevelWindow *w = FindNative(x.window)) w->Repaint({x.x, x.y, x.width, x.height});
}

void X11Driver::OnClientMessage(const xcb_generic_event_t &e) {
  const auto &c = As<xcb_client_message_event_t>(e);
  if (c.type != m_x.Atom().wmProtocols || c.format != 32) return;
  if (c.data.data32[0] == m_x.Atom().netWmPing && FindNative(c.window)) {
    xcb_client_message_event_t pong = c;
    pong.response_type = XCB_CLIENT_MESSAGE;
    pong.window = m_x.Root();
    xcb_send_event(m_x.Get(), 0, m_x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&pong));
    m_x.Flush();
    return;
  }
  if (c.data.data32[0] != m_x.Atom().wmDeleteWindow) return;
  for (const auto &[id, w] : m_windows) {
    if (w->Handle() != c.window) continue;
    // A message box's close answers that box alone; any other closes the program's frames.
    if (w->Kind() == TopLevelKind::MessageBox) PushDismissed(id);
    else PushClose();
    return;
  }
}

void X11Driver::PushDismissed(SurfaceId box) {
  InputEvent dismissed;
  dismissed.kind = InputKind::Dismissed;
  dismissed.surface = box;
  dismissed.pt = m_pointer;
  dismissed.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(dismissed));
}

void X11Driver::PushClose() {
  InputEvent close;
  close.kind = InputKind::CloseRequest;
  close.pt = m_pointer;
  close.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(close));
}

// Another client destroyed one of our windows (our own are gone from the
// table by the time their notice comes). A frame destroyed so is closed, as
// the window manager's close does; a message box is answered, as its Cancel
// would be, or its program could wait on it for ever. Any other window the
// program still has (a menu it tracks, an icon's title) is made anew where it was.
void X11Driver::OnDestroy(const xcb_generic_event_t &e) {
  if ((e.response_type & 0x80) != 0) return;  // the server's word only: another client may send anything
  const auto &d = As<xcb_destroy_notify_event_t>(e);
  for (const auto &[id, w] : m_windows) {
    if (w->Handle() != d.window) continue;
    const SurfaceId lost = id;
    m_x.Gone(d.window);
    w->Lost();
    if (w->Kind() == TopLevelKind::Frame || w->Kind() == TopLevelKind::MessageBox) {
      const bool frame = w->Kind() == TopLevelKind::Frame;
      DestroyTopLevel(lost);
      if (frame) PushClose();
      else PushDismissed(lost);
      return;
    }
    if (lost == m_keyboardHolder) ReleaseKeyboard();  // the grab went with the window
    w->Renew();
    ConfigureTopLevel(lost, RECTL(w->Rect()), w->Visible(), w->PictureAt());
    return;
  }
}

void X11Driver::OnConfigure(const xcb_generic_event_t &e) {
  const auto &c = As<xcb_configure_notify_event_t>(e);
  const bool sent = (e.response_type & 0x80) != 0;
  if (c.window != m_x.Root()) {
    for (const auto &[id, w] : m_windows) {
      if (w->Handle() != c.window) continue;
      if (!sent) w->SizedByServer(c.width, c.height);
      if (const auto at = w->Notice(c, sent, NowMs())) PushMove(id, *at);
      AwaitRest();
      return;
    }
    return;
  }
  if (sent || c.width == 0 || c.height == 0) return;  // only the server's own word on the root's size
  if (c.width == m_x.RootWidth() && c.height == m_x.RootHeight()) return;
  m_x.SetRootSize(c.width, c.height);
  // Our windows keep their place counted from the bottom of the screen.
  for (const auto &[id, w] : m_windows) w->Configure(w->Rect(), w->Visible(), w->PictureAt(), NowMs());
  AwaitRest();
}

void X11Driver::AwaitRest() {
  m_placesAt.reset();
  for (const auto &[id, w] : m_windows) {
    if (const auto at = w->RestAt()) m_placesAt = std::min(m_placesAt.value_or(*at), *at);
  }
}

void X11Driver::CheckPlaces() {
  for (const auto &[id, w] : m_windows) {
    if (const auto at = w->Rest(NowMs())) PushMove(id, *at);
  }
  AwaitRest();
}

// A manager that refuses a move says so a little later (spectrwm: ~1 ms),
// and one that refuses in silence only the server tells of: the wait ends
// at the manager's answer, or once the rest check has asked the server.
// Notices that keep coming (a manager answering each answer) end it at
// twice the rest time.
void X11Driver::AwaitPlace(SurfaceId id) {
  const std::uint64_t end = NowMs() + 2 * Placement::kRestMs;
  m_x.Flush();
  for (;;) {
    for (EventPtr e = m_x.Next(true); e; e = m_x.Next(true)) Dispatch(*e);
    const std::uint64_t now = NowMs();
    if (Due(At(m_placesAt), now)) CheckPlaces();
    const TopLevelWindow *w = Find(id);
    if (!w || !w->Asking() || now >= end) return;
    pollfd fd{m_x.Fd(), POLLIN, 0};
    if (poll(&fd, 1, PollTimeout(std::min(end, m_placesAt.value_or(end)), now, std::nullopt)) > 0 &&
        (fd.revents & (POLLERR | POLLHUP)) != 0)
      m_x.Check();
  }
}

void X11Driver::OnReparent(const xcb_generic_event_t &e) {
  const auto &r = As<xcb_reparent_notify_event_t>(e);
  if (TopLevelWindow *w = FindNative(r.window)) w->Reparented(r.parent != m_x.Root());
  AwaitRest();
}

// Only the latest place of a window matters: one still queued gives way.
void X11Driver::PushMove(SurfaceId id, const RECTL &r) {
  std::erase_if(m_queue, [id](const InputEvent &q) { return q.kind == InputKind::Moved && q.surface == id; });
  InputEvent moved;
  moved.kind = InputKind::Moved;
  moved.surface = id;
  moved.at = {r.xLeft, r.yBottom};
  moved.size = {r.xRight - r.xLeft, r.yTop - r.yBottom};
  moved.pt = m_pointer;
  moved.timeMs = Monotonic(NowMs());
  m_queue.push_back(std::move(moved));
}

// The window manager (or our own request, on a bare server) gave one of
// our windows the keyboard; a grab's comings and goings are no change.
void X11Driver::OnFocus(const xcb_generic_event_t &e) {
  const auto &f = As<xcb_focus_in_event_t>(e);
  if (f.mode != XCB_NOTIFY_MODE_NORMAL && f.mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
  if (f.detail == XCB_NOTIFY_DETAIL_POINTER || f.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
  for (const auto &[id, w] : m_windows) {
    if (w->Handle() != f.event || w->Kind() == TopLevelKind::Menu) continue;
    InputEvent focused;
    focused.kind = InputKind::Focused;
    focused.surface = id;
    focused.pt = m_pointer;
    focused.timeMs = Monotonic(NowMs());
    m_queue.push_back(std::move(focused));
  }
}

void X11Driver::OnMap(const xcb_generic_event_t &e) {
  const xcb_window_t w = As<xcb_map_notify_event_t>(e).window;
  for (const auto &[id, mapped] : m_windows) {
    if (mapped->Handle() != w) continue;
    if (mapped->Kind() == TopLevelKind::Frame) KeepFrameOnScreen(id, *mapped);
    if (const auto at = mapped->Mapped(NowMs())) PushMove(id, *at);
  }
  AwaitRest();
  if (w == m_focusOnMap) TakeFocusIfMapped();
}

// A manager that told nothing of its frame before the map (twm) shows it
// now: a frame that would reach past the work area is moved in, as the
// runtime would have kept it had it known.
void X11Driver::KeepFrameOnScreen(SurfaceId id, TopLevelWindow &w) {
  const bool known = m_frameExtents.has_value();
  // Without a manager that tells (EWMH) or has framed it, none has added a
  // frame: nothing to ask before the first paint.
  if (!m_managerTells && !w.Framed()) return;
  if (const auto extents = w.Extents()) m_frameExtents = extents;
  if (known || !m_frameExtents || *m_frameExtents == FrameExtents{}) return;
  std::vector<XRect> areas;
  for (const RECTL &a : WorkAreas()) areas.push_back(ToX(a, m_x.RootHeight()));
  const XRect r = ToX(w.Rect(), m_x.RootHeight());
  if (const auto at = KeptIn(r, areas)) PushMove(id, FromX({at->x, at->y, r.width, r.height}, m_x.RootHeight()));
}

// The manager tells anew what its frame adds (a theme changed, a frame it
// answers a request for).
void X11Driver::OnProperty(const xcb_generic_event_t &e) {
  const auto &p = As<xcb_property_notify_event_t>(e);
  if (p.atom == m_x.Atom().wmState) {
    if (TopLevelWindow *w = FindNative(p.window)) w->Held(p.state == XCB_PROPERTY_NEW_VALUE);
    return;
  }
  if (p.atom != m_x.Atom().netFrameExtents || p.state != XCB_PROPERTY_NEW_VALUE) return;
  TopLevelWindow *w = FindNative(p.window);
  if (!w || w->Kind() != TopLevelKind::Frame) return;
  if (const auto extents = w->Extents()) m_frameExtents = extents;
}

void X11Driver::OnMapping(const xcb_generic_event_t &e) {
  const auto request = As<xcb_mapping_notify_event_t>(e).request;
  if (request == XCB_MAPPING_KEYBOARD || request == XCB_MAPPING_MODIFIER) m_keys.Changed();
}

void X11Driver::Dispatch(const xcb_generic_event_t &e) {
  if (m_raw.Is(e)) {
    m_pace.Moved();
    return;
  }
  if (m_watch.Wants(e)) {
    m_watch.Handle(e, OurWindows(), NowMs());
    return;
  }
  const auto type = static_cast<std::size_t>(e.response_type & 0x7F);
  if (type < m_handlers.size() && m_handlers[type]) (this->*m_handlers[type])(e);
}

// The wait's timers, in the order Drain does their work.
std::array<WaitTimer, X11Driver::kTimers> X11Driver::Timers() {
  return {{
      {[this] { return At(m_pace.Deadline()); },
       [this](std::uint64_t now) {
         m_pace.Asked(now);
         QueryPointer();
       }},
      {[this] { return WarpCheckDeadline(); }, [this](std::uint64_t now) { CheckForWarps(now); }},
      {[this] { return At(m_placesAt); }, [this](std::uint64_t) { CheckPlaces(); }},
      {[this] { return At(m_keyboardRetryAt); }, [this](std::uint64_t) { GrabKeyboard(); }},
      // WaitEvent's alone, which hands out the change it tells of.
      {[this] { return At(m_watch.Deadline()); },
       [this](std::uint64_t now) {
         if (const auto due = m_watch.Take(now)) m_change = FromX(*due, m_x.RootHeight());
       }},
  }};
}

// The events XCB has, and those in the socket: one read that finds nothing
// costs a system call, as a poll would. Within a moving pointer's refresh
// it reads nothing (MotionPace::Quiet); the timers' work is done all the same.
void X11Driver::Drain() {
  if (!m_pace.Quiet(NowMs())) {
    for (EventPtr e = m_x.Next(true); e; e = m_x.Next(true)) Dispatch(*e);
  }
  FireDue(InputTimers(), NowMs());
}

std::optional<InputEvent> X11Driver::Take() {
  if (m_queue.empty()) return std::nullopt;
  InputEvent e = std::move(m_queue.front());
  m_queue.pop_front();
  m_handedPointer = e.pt;
  return e;
}

std::optional<InputEvent> X11Driver::PollEvent() {
  if (m_quit.Taken()) PushClose();
  if (m_queue.empty()) Drain();
  return Take();
}

std::optional<InputEvent> X11Driver::WaitEvent(std::optional<std::uint64_t> timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The caller's timeout on a clock finer than NowMs(), so it never ends early.
  const bool limited = timeoutMs.has_value();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limited ? *timeoutMs : 0);
  for (;;) {
    if (m_quit.Taken()) PushClose();
    if (m_queue.empty()) Drain();
    const std::uint64_t now = NowMs();
    // A change is told first; the input already come waits for the next poll.
    FireDue(ScreenTimer(), now);
    if (auto change = TakeScreenChange(now)) return change;
    if (auto e = Take()) return e;

    std::optional<std::uint64_t> leftMs;
    if (limited) {
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return std::nullopt;
      leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    }
    // Sent before the wait.
    m_x.Flush();
    if (m_pace.Quiet(now)) {
      // A moving pointer's refresh: sleep through it, reading nothing. The
      // pointer is known to move, and its query puts off the check; the
      // other timers wait out the refresh.
      pollfd quit{m_quit.Fd(), POLLIN, 0};
      poll(&quit, 1, PollTimeout(m_pace.QuietUntil(), now, leftMs));
      continue;
    }
    // An answer read meanwhile may have brought events along.
    if (auto e = m_x.Next(false)) {
      Dispatch(*e);
      continue;
    }
    // A descriptor of -1 is one poll passes over. While the portal tells
    // where the pointer is, the check for warps rests.
    const bool portalPointer = m_portal && m_portal->Pointer();
    std::array<pollfd, 4> fds{pollfd{m_x.Fd(), POLLIN, 0}, pollfd{m_quit.Fd(), POLLIN, 0},
                              pollfd{m_check.Armed() && !portalPointer ? m_check.Fd() : -1, POLLIN, 0},
                              pollfd{m_portal ? m_portal->Fd() : -1, POLLIN, 0}};
    const int ready = poll(fds.data(), fds.size(), PollTimeout(Nearest(m_timers), now, leftMs));
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0) m_x.Check();
    if (ready > 0 && fds[2].revents != 0) TakeCheck();
    if (ready > 0 && fds[3].revents != 0 && m_portal) TakePortal();
  }
}

}  // namespace pm::x11
