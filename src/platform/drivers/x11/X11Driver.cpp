// SPDX-License-Identifier: MIT
#include "drivers/x11/X11Driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

#include "display/DisplayError.h"
#include "display/UiScale.h"

namespace pm::x11 {

namespace {

PixelFormat FormatOf(const XConnection &x, const std::string &name) {
  const Visual *v = x.RootVisual();
  if (v->c_class != TrueColor) throw DisplayError("DISPLAY: \"" + name + "\" has no TrueColor default visual");
  return PixelFormat(static_cast<std::uint32_t>(v->red_mask), static_cast<std::uint32_t>(v->green_mask),
                     static_cast<std::uint32_t>(v->blue_mask));
}

bool WantShm(const XConnection &x, const X11Config &config) { return !config.noShm && x.ShmMajor() != 0; }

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
      m_pixels(m_x, WantShm(m_x, config)),
      m_reader(m_x, m_format, WantShm(m_x, config), m_pixels),
      m_raw(m_x),
      m_watch(m_x),
      m_monitors(m_x.Get()) {
  InstallHandlers();
  const char *resources = XResourceManagerString(m_x.Get());
  m_uiScale = UiScaleFor(config.gdkScale, resources ? XftDpi(resources) : std::nullopt);
  XSelectInput(m_x.Get(), m_x.Root(), StructureNotifyMask);  // the screen's size
  m_userTime = ServerTimeNow(m_x);
  m_clock.Tie(m_userTime);
  Window root = 0;
  Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  if (XQueryPointer(m_x.Get(), m_x.Root(), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    m_pointer = PointFromX(rx, ry, m_x.RootHeight());
    m_handedPointer = m_pointer;
  }
}

X11Driver::~X11Driver() {
  if (m_grabbed) XUngrabPointer(m_x.Get(), CurrentTime);
  m_windows.clear();
  XSync(m_x.Get(), False);
}

std::vector<RECTL> X11Driver::Monitors() const {
  std::vector<RECTL> out;
  for (const XRect &r : m_monitors.Read()) out.push_back(FromX(r, m_x.RootHeight()));
  if (out.empty()) out.push_back({0, 0, ScreenWidth(), ScreenHeight()});
  return out;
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
                                                   WantShm(m_x, m_config) && m_reader.Shared(), m_pixels);
  m_stack.push_back(id);  // a new X window starts above its siblings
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

void X11Driver::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible) {
  TopLevelWindow *w = Find(id);
  if (!w) return;
  const bool appears =
      w->Kind() == TopLevelKind::Frame && !(w->Visible() && !RectEmpty(w->Rect())) && visible && !RectEmpty(rect);
  if (appears) {
    // The time of the user's last act (or of the start), read as the map
    // is: a window manager that guards against focus stealing then sees
    // the user asked for the window.
    const long userTime = static_cast<long>(m_userTime);
    XChangeProperty(m_x.Get(), w->Handle(), m_x.Atom().netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&userTime), 1);
  }
  w->Configure(rect, visible);
  // A frame that shows takes the keyboard, as a newly started program's
  // window does, once it is mapped: at once on a bare server, when the
  // window manager has mapped it under one (which may not give the focus
  // itself to a window that is not yet in the taskbar).
  if (appears) m_focusOnMap = w->Handle();
  if (appears) TakeFocusIfMapped();
  UpdateKeyboardGrab(id, *w);
}

void X11Driver::TakeFocusIfMapped() {
  XWindowAttributes attrs{};
  if (m_focusOnMap == 0 || !XGetWindowAttributes(m_x.Get(), m_focusOnMap, &attrs) || attrs.map_state != IsViewable)
    return;
  XSetInputFocus(m_x.Get(), m_focusOnMap, RevertToPointerRoot, CurrentTime);
  m_focusOnMap = 0;
  m_x.Flush();
}

// Menus are override-redirect, so no window manager gives them the
// keyboard: a shown menu takes it, as pop-up menus do everywhere on X. A
// message box asks for the focus, which a bare server would otherwise leave
// under the pointer; a window manager that has not mapped it yet refuses,
// and gives a new dialog the focus itself.
void X11Driver::UpdateKeyboardGrab(SurfaceId id, const TopLevelWindow &w) {
  const bool shown = w.Visible() && !RectEmpty(w.Rect());
  if (w.Kind() == TopLevelKind::MessageBox && shown) {
    XSetInputFocus(m_x.Get(), w.Handle(), RevertToPointerRoot, CurrentTime);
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
  m_keyboardGrabbed =
      XGrabKeyboard(m_x.Get(), w->Handle(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  if (!m_keyboardGrabbed && ++m_keyboardTries < kKeyboardTries) m_keyboardRetryAt = NowMs() + kKeyboardRetryMs;
}

void X11Driver::ReleaseKeyboard() {
  if (m_keyboardGrabbed) XUngrabKeyboard(m_x.Get(), CurrentTime);
  m_keyboardHolder = 0;
  m_keyboardGrabbed = false;
  m_keyboardRetryAt.reset();
  m_x.Flush();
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
  m_x.Flush();
}

void X11Driver::WillDraw(SurfaceId id) {
  if (TopLevelWindow *w = Find(id)) w->Settle();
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
  if (const auto due = m_watch.Due(NowMs())) m_change = FromX(*due, m_x.RootHeight());
  return std::exchange(m_change, std::nullopt);
}

}  // namespace pm::x11
