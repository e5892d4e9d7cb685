// SPDX-License-Identifier: MIT
#include "drivers/x11/X11Driver.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "display/DisplayError.h"
#include "display/UiScale.h"
#include "drivers/x11/XWayland.h"

namespace pm::x11 {

namespace {

PixelFormat FormatOf(const XConnection &x, const std::string &name) {
  const xcb_visualtype_t &v = x.RootVisual();
  if (v._class != XCB_VISUAL_CLASS_TRUE_COLOR) {
    throw DisplayError("DISPLAY: \"" + name + "\" has no TrueColor default visual");
  }
  return PixelFormat(v.red_mask, v.green_mask, v.blue_mask);
}

bool WantShm(const XConnection &x, const X11Config &config) { return !config.noShm && x.Shm().has_value(); }

// The server's time now: the timestamp of a property change on a window
// of our own, one round trip. An event read later may have waited long.
std::uint32_t ServerTimeNow(XConnection &x) {
  xcb_connection_t *c = x.Get();
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, w, x.Root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_EVENT_MASK, &mask);
  xcb_change_property(c, XCB_PROP_MODE_APPEND, w, x.Atom().netWmPid, XCB_ATOM_CARDINAL, 32, 0, nullptr);
  const EventPtr e = x.WaitFor([w](const xcb_generic_event_t &any) {
    return (any.response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
           reinterpret_cast<const xcb_property_notify_event_t &>(any).window == w;
  });
  xcb_destroy_window(c, w);
  return reinterpret_cast<const xcb_property_notify_event_t &>(*e).time;
}

// The resource database's text, as the desktop left it on the root.
xcb_get_property_cookie_t AskResources(XConnection &x) {
  constexpr std::uint32_t kLongest = 1 << 20;  // in words: far past any desktop's
  return xcb_get_property(x.Get(), 0, x.Root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kLongest);
}

std::optional<std::string> Resources(XConnection &x, xcb_get_property_cookie_t asked) {
  const auto reply = x.Answer<xcb_get_property_reply_t>(asked, xcb_get_property_reply);
  if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING) return std::nullopt;
  // The value's length as told, no longer than the reply that carries it.
  if (reply->value_len > std::size_t{reply->length} * 4) return std::nullopt;
  return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())), reply->value_len);
}

// What the window manager tells it supports (EWMH), on the root.
xcb_get_property_cookie_t AskSupported(XConnection &x) {
  return xcb_get_property(x.Get(), 0, x.Root(), x.Atom().netSupported, XCB_ATOM_ATOM, 0, 4096);
}

}  // namespace

X11Driver::X11Driver(const X11Config &config)
    : m_config(config),
      m_x(config.display),
      m_format(FormatOf(m_x, config.display)),
      m_pixels(m_x, WantShm(m_x, config)),
      m_reader(m_x, m_format, WantShm(m_x, config), m_pixels),
      m_raw(m_x),
      m_watch(m_x),
      m_check(config.display, m_x.Root()),
      m_keys(m_x),
      m_monitors(m_x),
      m_workAreas(m_x) {
  InstallHandlers();
  // Asked together, answered in the round trip of the server's time.
  const auto resourcesAsked = AskResources(m_x);
  const auto pointerAsked = xcb_query_pointer(m_x.Get(), m_x.Root());
  m_supportedAsked = AskSupported(m_x);
  XWaylandCheck xwayland(m_x);
  const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;  // the screen's size
  xcb_change_window_attributes(m_x.Get(), m_x.Root(), XCB_CW_EVENT_MASK, &rootEvents);
  m_userTime = ServerTimeNow(m_x);
  m_clock.Tie(m_userTime);
  if (xwayland.Rootless()) {
    m_windowReader.emplace(m_x, m_format);
    std::string why;
    m_portal = PortalScreen::Open(m_x.RootWidth(), m_x.RootHeight(), why);
    if (m_portal) TakePortal();
    else TellXWindowsOnly(why);
  }
  const auto resources = Resources(m_x, resourcesAsked);
  m_watch.TakeOwnerAsked();  // answered in the same flight
  m_uiScale = UiScaleFor(config.gdkScale, resources ? XftDpi(*resources) : std::nullopt);
  const auto pointer = m_x.Answer<xcb_query_pointer_reply_t>(pointerAsked, xcb_query_pointer_reply);
  if (pointer && pointer->same_screen) {
    m_pointer = PointFromX(pointer->root_x, pointer->root_y, m_x.RootHeight());
    m_handedPointer = m_pointer;
  }
  m_nextCheck = NowMs() + FallbackMs();  // the pointer was just asked
}

X11Driver::~X11Driver() {
  if (m_grabbed) xcb_ungrab_pointer(m_x.Get(), XCB_CURRENT_TIME);
  m_windows.clear();
  m_x.Sync();
}

std::vector<RECTL> X11Driver::Monitors() const {
  std::vector<RECTL> out;
  for (const XRect &r : m_monitors.Read()) out.push_back(FromX(r, m_x.RootHeight()));
  if (out.empty()) out.push_back({0, 0, ScreenWidth(), ScreenHeight()});
  return out;
}

std::vector<RECTL> X11Driver::WorkAreas() const {
  const auto monitors = [this] {
    std::vector<XRect> m = m_monitors.Read();
    if (m.empty()) m.push_back({0, 0, m_x.RootWidth(), m_x.RootHeight()});
    return m;
  };
  std::vector<RECTL> out;
  // A manager that frames our windows anyway: the whole frame stays in the area.
  const auto ours = [this](xcb_window_t w) { return FindNative(w) != nullptr; };
  for (const XRect &r : m_workAreas.Read(monitors, ours)) {
    out.push_back(FromX(m_frameExtents ? Inside(r, *m_frameExtents) : r, m_x.RootHeight()));
  }
  return out;
}

// --- Top-level windows ---

TopLevelWindow *X11Driver::Find(SurfaceId id) const {
  const auto it = m_windows.find(id);
  return it == m_windows.end() ? nullptr : it->second.get();
}

TopLevelWindow *X11Driver::FindNative(xcb_window_t w) const {
  for (const auto &[id, window] : m_windows) {
    if (window->Handle() == w) return window.get();
  }
  return nullptr;
}

xcb_window_t X11Driver::NativeWindow(SurfaceId id) const {
  const TopLevelWindow *w = Find(id);
  return w ? w->Handle() : 0;
}

void X11Driver::CreateTopLevel(SurfaceId id, const TopLevelInfo &info) {
  if (Find(id)) return;
  const TopLevelWindow *owner = Find(info.owner);
  m_windows[id] = std::make_unique<TopLevelWindow>(m_x, info, owner ? owner->Handle() : 0, m_format,
                                                   WantShm(m_x, m_config) && m_reader.Shared(), m_pixels);
  m_stack.push_back(id);  // a new X window starts above its siblings
  if (info.kind == TopLevelKind::Frame && !m_frameExtents) AskExtents(*m_windows[id]);
}

bool X11Driver::ManagerSupports(xcb_atom_t hint) {
  const auto asked = m_supportedAsked ? *std::exchange(m_supportedAsked, std::nullopt) : AskSupported(m_x);
  const auto reply = m_x.Answer<xcb_get_property_reply_t>(asked, xcb_get_property_reply, true);
  m_managerTells = reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM;
  if (!m_managerTells || hint == 0) return false;
  const std::size_t count = std::min<std::size_t>(reply->value_len, reply->length);
  const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
  return std::find(atoms, atoms + count, hint) != atoms + count;
}

// The work area a frame's first showing is kept in must count the frame the
// manager will add; the manager's answer, a property, is looked for a few
// times (its notice is handled with the other events later).
void X11Driver::AskExtents(TopLevelWindow &w) {
  const Atoms &a = m_x.Atom();
  if (!ManagerSupports(a.netRequestFrameExtents)) return;
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.window = w.Handle();
  e.type = a.netRequestFrameExtents;
  e.format = 32;
  xcb_send_event(m_x.Get(), 0, m_x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&e));
  m_x.Flush();
  const std::uint64_t end = NowMs() + kExtentsWaitMs;
  for (;;) {
    if ((m_frameExtents = w.Extents())) return;
    if (NowMs() >= end) return;
    poll(nullptr, 0, 5);
  }
}

void X11Driver::DestroyTopLevel(SurfaceId id) {
  if (id == m_keyboardHolder) ReleaseKeyboard();
  if (const TopLevelWindow *w = Find(id); w && w->Handle() == m_focusOnMap) m_focusOnMap = 0;
  m_windows.erase(id);
  std::erase(m_stack, id);
}

void X11Driver::DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) {
  if (TopLevelWindow *w = Find(id)) {
    const TopLevelWindow *owner = Find(info.owner);
    w->Describe(info, owner ? owner->Handle() : 0);
    m_x.Flush();
  }
}

void X11Driver::SetTopLevelIcon(SurfaceId id, const Surface &icon) {
  if (TopLevelWindow *w = Find(id)) w->SetIcon(icon);
}

void X11Driver::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) {
  TopLevelWindow *w = Find(id);
  if (!w) return;
  const bool appears =
      w->Kind() == TopLevelKind::Frame && !(w->Visible() && !RectEmpty(w->Rect())) && visible && !RectEmpty(rect);
  if (appears) {
    // The time of the user's last act (or of the start), read as the map
    // is: a window manager that guards against focus stealing then sees
    // the user asked for the window.
    xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, w->Handle(), m_x.Atom().netWmUserTime, XCB_ATOM_CARDINAL, 32,
                        1, &m_userTime);
  }
  w->Configure(rect, visible, pictureAt, NowMs());
  AwaitRest();
  // A frame that shows takes the keyboard, as a newly started program's
  // window does, once it is mapped: at once on a bare server, when the
  // window manager has mapped it under one (which may not give the focus
  // itself to a window that is not yet in the taskbar).
  if (appears) m_focusOnMap = w->Handle();
  if (appears) TakeFocusIfMapped();
  UpdateKeyboardGrab(id, *w);
}

void X11Driver::TakeFocusIfMapped() {
  if (m_focusOnMap == 0) return;
  const auto attrs = m_x.Answer<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(m_x.Get(), m_focusOnMap),
                                                                   xcb_get_window_attributes_reply);
  if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE) return;
  SetFocus(m_focusOnMap);
  m_focusOnMap = 0;
  m_x.Flush();
}

// A window that is not viewable (any more, or yet) refuses the focus: no news.
void X11Driver::SetFocus(xcb_window_t w) {
  m_x.MayFail(xcb_set_input_focus(m_x.Get(), XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME).sequence);
}

// Menus are override-redirect, so no window manager gives them the
// keyboard: a shown menu takes it, as pop-up menus do everywhere on X. A
// message box asks for the focus, which a bare server would otherwise leave
// under the pointer; a window manager that has not mapped it yet refuses,
// and gives a new dialog the focus itself.
void X11Driver::UpdateKeyboardGrab(SurfaceId id, const TopLevelWindow &w) {
  const bool shown = w.Visible() && !RectEmpty(w.Rect());
  if (w.Kind() == TopLevelKind::MessageBox && shown) {
    SetFocus(w.Handle());
    m_x.Flush();
  }
  if (w.Kind() != TopLevelKind::Menu) return;
  if (shown && m_keyboardHolder != id) {
    m_keyboardHolder = id;
    m_keyboardTries = 0;
    GrabKeyboard();
  } else if (!shown && m_keyboardHolder == id) {
    ReleaseKeyboard();
  }
}

// Another client, a window manager busy with some window, may hold the
// keyboard for a moment: the grab is tried again a refresh apart, for a
// second at most.
void X11Driver::GrabKeyboard() {
  m_keyboardRetryAt.reset();
  const TopLevelWindow *w = Find(m_keyboardHolder);
  if (!w) return;
  const auto grab = m_x.Answer<xcb_grab_keyboard_reply_t>(
      xcb_grab_keyboard(m_x.Get(), 0, w->Handle(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      xcb_grab_keyboard_reply);
  m_keyboardGrabbed = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
  if (!m_keyboardGrabbed && ++m_keyboardTries < kKeyboardTries) m_keyboardRetryAt = NowMs() + kKeyboardRetryMs;
}

void X11Driver::ReleaseKeyboard() {
  if (m_keyboardGrabbed) xcb_ungrab_keyboard(m_x.Get(), XCB_CURRENT_TIME);
  m_keyboardHolder = 0;
  m_keyboardGrabbed = false;
  m_keyboardRetryAt.reset();
  m_x.Flush();
}

void X11Driver::RestackTopLevel(SurfaceId id, SurfaceId below) {
  TopLevelWindow *w = Find(id);
  if (!w || id == below) return;
  std::erase(m_stack, id);
  xcb_window_t sibling = 0;
  std::uint32_t mode = XCB_STACK_MODE_BELOW;
  if (const TopLevelWindow *under = below ? Find(below) : nullptr) {
    m_stack.insert(std::find(m_stack.begin(), m_stack.end(), below) + 1, id);
    sibling = under->Handle();
    mode = XCB_STACK_MODE_ABOVE;
  } else {
    // Beneath our lowest window, not beneath every other client's.
    if (!m_stack.empty()) sibling = Find(m_stack.front())->Handle();
    m_stack.insert(m_stack.begin(), id);
  }
  if (sibling != 0) Restack(w->Handle(), sibling, mode);
  m_x.Flush();
}

// Under a reparenting window manager the windows are not siblings, and the
// server refuses: the manager is asked instead (ICCCM 4.1.5).
void X11Driver::Restack(xcb_window_t w, xcb_window_t sibling, std::uint32_t mode) {
  const std::uint16_t mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
  const std::array<std::uint32_t, 2> values{sibling, mode};
  if (!m_x.Refused(xcb_configure_window_checked(m_x.Get(), w, mask, values.data()))) return;
  xcb_configure_request_event_t e{};
  e.response_type = XCB_CONFIGURE_REQUEST;
  e.parent = m_x.Root();
  e.window = w;
  e.sibling = sibling;
  e.stack_mode = static_cast<std::uint8_t>(mode);
  e.value_mask = mask;
  xcb_send_event(m_x.Get(), 0, m_x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&e));
}

void X11Driver::WillDraw(SurfaceId id) {
  if (TopLevelWindow *w = Find(id)) w->AwaitPuts();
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
  m_watched = watched;
  // The portal's frames tell of the changes while it streams.
  m_watch.Watch(m_portal && m_portal->Streaming() ? XRect{} : watched, NowMs());
  if (watched.Empty()) m_change.reset();
}

std::optional<InputEvent> X11Driver::TakeScreenChange(std::uint64_t now) {
  if (!m_change) return std::nullopt;
  InputEvent changed;
  changed.kind = InputKind::ScreenChanged;
  changed.area = *std::exchange(m_change, std::nullopt);
  changed.pt = m_handedPointer;
  changed.timeMs = now;
  return changed;
}

// --- The ScreenCast portal (on a rootless XWayland) ---

void X11Driver::TellXWindowsOnly(const std::string &why) {
  std::fprintf(stderr,
               "zoomlet: XWayland: only X windows can be magnified; Wayland windows and the desktop show black (%s)\n",
               why.c_str());
}

void X11Driver::TakePortal() {
  const std::uint32_t news = m_portal->Dispatch();
  if (const auto why = m_portal->Ended()) {
    TellXWindowsOnly(*why);
    m_portal.reset();
    m_watch.Watch(m_watched, NowMs());
    return;
  }
  if (!m_portal->Streaming()) return;
  if ((news & PM_SOURCE_STATE) != 0) m_watch.Watch({}, NowMs());
  if ((news & (PM_SOURCE_POINTER | PM_SOURCE_STATE)) != 0) {
    if (const auto at = m_portal->Pointer()) PushPointer(InputKind::PointerMove, at->x, at->y, 0, NowMs());
  }
  if ((news & (PM_SOURCE_PIXELS | PM_SOURCE_STATE)) != 0 && m_portal->Changed(m_watched, OurWindows())) {
    m_change = FromX(m_watched, m_x.RootHeight());
  }
}

}  // namespace pm::x11
