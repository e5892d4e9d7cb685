// SPDX-License-Identifier: MIT
#include "drivers/x11/TopLevelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "drivers/x11/ImageCopy.h"

namespace pm::x11 {

namespace {

constexpr long kEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                         StructureNotifyMask | FocusChangeMask;

Window MakeWindow(XConnection &x, TopLevelKind kind) {
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = None;  // our own Expose handling paints it; no flash of a background
  attrs.border_pixel = 0;
  attrs.bit_gravity = SouthWestGravity;  // window contents are anchored at the lower-left
  attrs.event_mask = kEvents;
  // A menu, and an icon's title, which is part of the icon and no window
  // of its own to a window manager, are placed by the runtime alone.
  attrs.override_redirect = kind == TopLevelKind::Menu || kind == TopLevelKind::Icon ? True : False;
  const unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect;
  return XCreateWindow(x.Get(), x.Root(), 0, 0, 1, 1, 0, x.RootDepth(), InputOutput, x.RootVisual(), mask, &attrs);
}

void SetAtoms(XConnection &x, Window w, Atom property, const Atom *atoms, int count) {
  XChangeProperty(x.Get(), w, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(atoms),
                  count);
}

}  // namespace

TopLevelWindow::TopLevelWindow(XConnection &x, const TopLevelInfo &info, Window owner, const PixelFormat &format,
                               bool shared, SharedPixels &memory)
    : m_x(x),
      m_format(format),
      m_kind(info.kind),
      m_window(MakeWindow(x, info.kind)),
      m_gc(XCreateGC(x.Get(), m_window, 0, nullptr)),
      m_image(x, x.RootVisual(), x.RootDepth(), shared),
      m_direct(x, format, memory) {
  Display *d = x.Get();
  const Atoms &a = x.Atom();

  std::array<char, 8> name{"zoomlet"};
  std::array<char, 8> cls{"Zoomlet"};
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(d, m_window, &hint);

  // Pings are answered from the event loop, so a window manager can tell
  // a busy Zoomlet from a hung one.
  std::array<Atom, 2> protocols{a.wmDeleteWindow, a.netWmPing};
  XSetWMProtocols(d, m_window, protocols.data(), static_cast<int>(protocols.size()));
  const long pid = static_cast<long>(getpid());
  XChangeProperty(d, m_window, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&pid), 1);
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    XChangeProperty(d, m_window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(host.data()), static_cast<int>(std::strlen(host.data())));
  }

  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XSetWMHints(d, m_window, &wm);

  // Motif hints: flags (decorations given), functions, decorations (none), input mode, status.
  const std::array<long, 5> motif{2, 0, 0, 0, 0};
  XChangeProperty(d, m_window, a.motifWmHints, a.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(motif.data()), static_cast<int>(motif.size()));

  Atom type = a.netWmWindowTypeNormal;
  if (info.kind == TopLevelKind::Menu) type = a.netWmWindowTypePopupMenu;
  if (info.kind == TopLevelKind::MessageBox) type = a.netWmWindowTypeDialog;
  if (info.kind == TopLevelKind::Icon) type = a.netWmWindowTypeUtility;
  SetAtoms(x, m_window, a.netWmWindowType, &type, 1);

  Describe(info, owner);
}

TopLevelWindow::~TopLevelWindow() {
  m_image.Settle();
  Settle();
  XFreeGC(m_x.Get(), m_gc);
  XDestroyWindow(m_x.Get(), m_window);
  m_x.Flush();
}

void TopLevelWindow::Describe(const TopLevelInfo &info, Window owner) {
  Display *d = m_x.Get();
  const Atoms &a = m_x.Atom();
  XChangeProperty(d, m_window, a.netWmName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(info.title.data()), static_cast<int>(info.title.size()));
  XChangeProperty(d, m_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(info.title.data()), static_cast<int>(info.title.size()));
  // The name a taskbar or an iconified window shows: the same.
  XChangeProperty(d, m_window, a.netWmIconName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(info.title.data()), static_cast<int>(info.title.size()));
  XChangeProperty(d, m_window, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(info.title.data()), static_cast<int>(info.title.size()));
  if (info.kind == TopLevelKind::MessageBox && owner != 0) XSetTransientForHint(d, m_window, owner);
  SetSkipTaskbar(!info.taskList);
}

// _NET_WM_ICON: width, height, then opaque ARGB pixels from the top row,
// each in a long, as Xlib passes 32-bit properties.
void TopLevelWindow::SetIcon(const Surface &icon) {
  std::vector<long> data;
  data.reserve(2 + static_cast<std::size_t>(icon.Width()) * static_cast<std::size_t>(icon.Height()));
  data.push_back(icon.Width());
  data.push_back(icon.Height());
  const Pixel *p = icon.Data();
  for (std::size_t i = 0; i < static_cast<std::size_t>(icon.Width()) * static_cast<std::size_t>(icon.Height()); ++i) {
    data.push_back(static_cast<long>(0xFF000000u | (p[i] & 0xFFFFFF)));
  }
  if (icon.Empty()) {
    XDeleteProperty(m_x.Get(), m_window, m_x.Atom().netWmIcon);
  } else {
    XChangeProperty(m_x.Get(), m_window, m_x.Atom().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size()));
  }
  m_x.Flush();
}

void TopLevelWindow::SetSkipTaskbar(bool skip) {
  Display *d = m_x.Get();
  const Atoms &a = m_x.Atom();
  // A window manager reads the property when the window is mapped, and
  // takes changes to a mapped window only as a request to the root.
  SetAtoms(m_x, m_window, a.netWmState, &a.netWmStateSkipTaskbar, skip ? 1 : 0);
  if (!m_mapped) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = m_window;
  e.xclient.message_type = a.netWmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = skip ? 1 : 0;  // add or remove
  e.xclient.data.l[1] = static_cast<long>(a.netWmStateSkipTaskbar);
  e.xclient.data.l[3] = 1;  // from an application
  XSendEvent(d, m_x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void TopLevelWindow::Configure(const RECTL &rect, bool visible) {
  Display *d = m_x.Get();
  m_rect = rect;
  m_visible = visible;
  const XRect r = ToX(rect, m_x.RootHeight());
  const bool show = visible && !r.Empty();
  // The runtime taking the place the desktop gave is no request: asking
  // for it again could pull the window back from where a drag has taken it since.
  const bool following = m_followed && *m_followed == r;
  m_followed.reset();
  if (!r.Empty() && !following) {
    m_asked.push_back(r);
    if (m_asked.size() > kAskedKept) m_asked.pop_front();
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = r.x;
    hints.y = r.y;
    hints.width = r.width;
    hints.height = r.height;
    XSetWMNormalHints(d, m_window, &hints);
    XMoveResizeWindow(d, m_window, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
  }
  if (show && !m_mapped) XMapWindow(d, m_window);
  // Withdraw, not just unmap: a window manager may not have mapped it yet,
  // and only the notice to the root tells it that it should not.
  if (!show && m_mapped) XWithdrawWindow(d, m_window, m_x.Screen());
  m_mapped = show;
  m_x.Flush();
}

std::optional<POINTL> TopLevelWindow::DesktopMove(const XConfigureEvent &notice) {
  // A manager's own notice (sent, not real) is in root coordinates, as is
  // a real one while the root is the parent.
  if (!notice.send_event && m_reparented) return std::nullopt;
  const XRect placed{notice.x, notice.y, notice.width, notice.height};
  const XRect ours = ToX(m_rect, m_x.RootHeight());
  if (!m_mapped || (placed.x == ours.x && placed.y == ours.y)) return std::nullopt;
  for (const XRect &asked : m_asked) {
    if (asked.x == placed.x && asked.y == placed.y) return std::nullopt;
  }
  // The runtime keeps its own size; only the place is the desktop's.
  m_followed = XRect{placed.x, placed.y, ours.width, ours.height};
  return POINTL{placed.x, m_x.RootHeight() - placed.y - ours.height};
}

void TopLevelWindow::SizedByServer(int width, int height) {
  if (width == m_serverWidth && height == m_serverHeight) return;
  m_serverWidth = width;
  m_serverHeight = height;
  if (m_mapped) Repaint({0, 0, width, height});
  m_x.Flush();
}

void TopLevelWindow::Present(const Surface &surface, const RECTL &damaged) {
  bool moved = false;
  if (m_direct.Aim(surface, &moved)) {
    m_image.Resize(0, 0);  // no second copy of the picture
    const XRect whole{0, 0, surface.Width(), surface.Height()};
    const XRect part = moved ? whole : Intersect(ToX(damaged, surface.Height()), whole);
    if (!part.Empty() && m_mapped) Put(m_direct.Current(), part);
    m_x.Flush();
    return;
  }
  const bool resized = m_image.Width() != surface.Width() || m_image.Height() != surface.Height();
  m_image.Resize(surface.Width(), surface.Height());
  if (!m_image.Image()) return;
  const XRect whole{0, 0, surface.Width(), surface.Height()};
  const XRect part = resized ? whole : Intersect(ToX(damaged, surface.Height()), whole);
  if (part.Empty()) return;
  m_image.Settle();
  CopyToImage(surface, part, *m_image.Image(), m_format);
  if (m_mapped) m_image.Put(m_window, m_gc, part.x, part.y, part.width, part.height);
  m_x.Flush();
}

void TopLevelWindow::Put(XImage *image, const XRect &part) {
  m_lastPut = XNextRequest(m_x.Get());
  ShmPutImage(m_x.Get(), m_x.ShmMajor(), m_window, m_gc, *image, part.x, part.y, part.x, part.y,
              static_cast<unsigned>(part.width), static_cast<unsigned>(part.height));
}

// As ImageBuffer::Settle: any later answer says the server has read it.
void TopLevelWindow::Settle() {
  if (m_lastPut == 0) return;
  if (XLastKnownRequestProcessed(m_x.Get()) < m_lastPut) XSync(m_x.Get(), False);
  m_lastPut = 0;
}

void TopLevelWindow::Repaint(const XRect &area) {
  if (XImage *image = m_direct.Current()) {
    const XRect part = Intersect(area, {0, 0, image->width, image->height});
    if (!part.Empty()) Put(image, part);
    return;
  }
  const XRect part = Intersect(area, {0, 0, m_image.Width(), m_image.Height()});
  if (part.Empty()) return;  // an exposure means it is on the screen, whatever we asked last
  m_image.Put(m_window, m_gc, part.x, part.y, part.width, part.height);
}

}  // namespace pm::x11
