// SPDX-License-Identifier: MIT
#include "drivers/x11/TopLevelWindow.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "drivers/x11/ImageCopy.h"
#include "drivers/x11/ImageWire.h"

namespace pm::x11 {

namespace {

constexpr std::uint32_t kEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                  XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;

// ICCCM's WM_HINTS and WM_SIZE_HINTS: their flags, and their lengths in words.
constexpr std::uint32_t kInputHint = 1, kStateHint = 2, kNormalState = 1;
constexpr std::uint32_t kUSPosition = 1, kUSSize = 2, kPMinSize = 16, kPMaxSize = 32, kPWinGravity = 512;
constexpr std::size_t kWmHintsWords = 9, kSizeHintsWords = 18;

xcb_window_t MakeWindow(XConnection &x, TopLevelKind kind) {
  const xcb_window_t w = xcb_generate_id(x.Get());
  xcb_create_window_value_list_t values{};
  values.background_pixmap = XCB_BACK_PIXMAP_NONE;  // our own Expose handling paints it; no flash of a background
  values.border_pixel = 0;
  values.bit_gravity = XCB_GRAVITY_SOUTH_WEST;  // window contents are anchored at the lower-left
  values.event_mask = kEvents;
  // A menu, and an icon's title, which is part of the icon and no window
  // of its own to a window manager, are placed by the runtime alone.
  values.override_redirect = kind == TopLevelKind::Menu || kind == TopLevelKind::Icon ? 1 : 0;
  const std::uint32_t mask =
      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
  xcb_create_window_aux(x.Get(), static_cast<std::uint8_t>(x.RootDepth()), w, x.Root(), 0, 0, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, x.RootVisual().visual_id, mask, &values);
  return w;
}

xcb_gcontext_t MakeGc(XConnection &x, xcb_window_t w) {
  const xcb_gcontext_t gc = xcb_generate_id(x.Get());
  xcb_create_gc(x.Get(), gc, w, 0, nullptr);
  return gc;
}

}  // namespace

TopLevelWindow::TopLevelWindow(XConnection &x, const TopLevelInfo &info, xcb_window_t owner, const PixelFormat &format,
                               bool shared, SharedPixels &memory)
    : m_x(x),
      m_format(format),
      m_kind(info.kind),
      m_window(MakeWindow(x, info.kind)),
      m_gc(MakeGc(x, m_window)),
      m_image(x, *x.Format(x.RootDepth()), shared),
      m_direct(x, format, memory),
      m_place([this] { return OnRoot(); }) {
  SetUp(info, owner);
}

// Another client destroyed the window while the runtime still has it (a
// menu, a message box the program waits on, an icon's title): a new one
// takes its place, and its first exposure shows the picture the old one had.
void TopLevelWindow::Renew() {
  m_window = MakeWindow(m_x, m_kind);
  m_lost = false;
  m_mapped = false;
  m_withdrawnBy.reset();
  m_held = false;
  m_serverWidth = m_serverHeight = 1;
  m_place.Reset();
  SetUp(m_info, m_owner);
}

void TopLevelWindow::SetUp(const TopLevelInfo &info, xcb_window_t owner) {
  const Atoms &a = m_x.Atom();

  constexpr char kClass[] = "zoomlet\0Zoomlet";  // instance and class, each ended by a NUL
  SetProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);

  // Pings are answered from the event loop, so a window manager can tell
  // a busy Zoomlet from a hung one.
  const std::array<xcb_atom_t, 2> protocols{a.wmDeleteWindow, a.netWmPing};
  SetProperty(a.wmProtocols, XCB_ATOM_ATOM, 32, protocols.size(), protocols.data());
  const auto pid = static_cast<std::uint32_t>(getpid());
  SetProperty(a.netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    SetText(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host.data());
  }

  std::array<std::uint32_t, kWmHintsWords> wm{};
  wm[0] = kInputHint | kStateHint;
  wm[1] = 1;  // it takes the keyboard
  wm[2] = kNormalState;
  SetProperty(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, wm.size(), wm.data());

  // Motif hints: flags (decorations given), functions, decorations (none), input mode, status.
  const std::array<std::uint32_t, 5> motif{2, 0, 0, 0, 0};
  SetProperty(a.motifWmHints, a.motifWmHints, 32, motif.size(), motif.data());

  xcb_atom_t type = a.netWmWindowTypeNormal;
  if (info.kind == TopLevelKind::Menu) type = a.netWmWindowTypePopupMenu;
  if (info.kind == TopLevelKind::MessageBox) type = a.netWmWindowTypeDialog;
  if (info.kind == TopLevelKind::Icon) type = a.netWmWindowTypeUtility;
  SetProperty(a.netWmWindowType, XCB_ATOM_ATOM, 32, 1, &type);

  Describe(info, owner);
}

TopLevelWindow::~TopLevelWindow() {
  m_image.AwaitPuts();
  AwaitPuts();
  xcb_free_gc(m_x.Get(), m_gc);
  if (!m_lost) xcb_destroy_window(m_x.Get(), m_window);
  m_x.Flush();
}

void TopLevelWindow::SetProperty(xcb_atom_t property, xcb_atom_t type, int format, std::size_t count,
                                 const void *data) {
  xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, m_window, property, type, static_cast<std::uint8_t>(format),
                      static_cast<std::uint32_t>(count), data);
}

void TopLevelWindow::SetText(xcb_atom_t property, xcb_atom_t type, const std::string &text) {
  SetProperty(property, type, 8, text.size(), text.data());
}

void TopLevelWindow::Describe(const TopLevelInfo &info, xcb_window_t owner) {
  m_info = info;
  m_owner = owner;
  const Atoms &a = m_x.Atom();
  SetText(a.netWmName, a.utf8String, info.title);
  SetText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, info.title);
  // The name a taskbar or an iconified window shows: the same.
  SetText(a.netWmIconName, a.utf8String, info.title);
  SetText(XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, info.title);
  if (info.kind == TopLevelKind::MessageBox && owner != 0) {
    SetProperty(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
  }
  SetSkipTaskbar(!info.taskList);
}

// _NET_WM_ICON: width, height, then opaque ARGB pixels from the top row.
void TopLevelWindow::SetIcon(const Surface &icon) {
  if (icon.Empty()) {
    xcb_delete_property(m_x.Get(), m_window, m_x.Atom().netWmIcon);
    m_x.Flush();
    return;
  }
  const auto pixels = static_cast<std::size_t>(icon.Width()) * static_cast<std::size_t>(icon.Height());
  std::vector<std::uint32_t> data;
  data.reserve(2 + pixels);
  data.push_back(static_cast<std::uint32_t>(icon.Width()));
  data.push_back(static_cast<std::uint32_t>(icon.Height()));
  const Pixel *p = icon.Data();
  for (std::size_t i = 0; i < pixels; ++i) data.push_back(0xFF000000u | (p[i] & 0xFFFFFF));
  SetProperty(m_x.Atom().netWmIcon, XCB_ATOM_CARDINAL, 32, data.size(), data.data());
  m_x.Flush();
}

void TopLevelWindow::SetSkipTaskbar(bool skip) {
  const Atoms &a = m_x.Atom();
  // A window manager reads the property when the window is mapped, and
  // takes changes to a mapped window only as a request to the root.
  SetProperty(a.netWmState, XCB_ATOM_ATOM, 32, skip ? 1 : 0, &a.netWmStateSkipTaskbar);
  if (!m_mapped) return;
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.window = m_window;
  e.type = a.netWmState;
  e.format = 32;
  e.data.data32[0] = skip ? 1 : 0;  // add or remove
  e.data.data32[1] = a.netWmStateSkipTaskbar;
  e.data.data32[3] = 1;  // from an application
  xcb_send_event(m_x.Get(), 0, m_x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&e));
}

void TopLevelWindow::Configure(const RECTL &rect, bool visible, POINTL pictureAt, std::uint64_t now) {
  xcb_connection_t *c = m_x.Get();
  m_rect = rect;
  if (pictureAt.x != m_pictureAt.x || pictureAt.y != m_pictureAt.y) m_pictureMoved = true;
  m_pictureAt = pictureAt;
  m_visible = visible;
  const XRect r = ToX(rect, m_x.RootHeight());
  const bool show = visible && !r.Empty();
  const bool ask = m_place.Configure(r, visible, now);
  if (m_withdrawnBy) {
    // Neither the place nor the map reaches the old frame: both go out once it lets the window go.
    m_x.Flush();
    return;
  }
  if (ask) SendPlace();
  if (show && !m_mapped) xcb_map_window(c, m_window);
  // Withdraw, not just unmap: a window manager may not have mapped it yet,
  // and only the notice to the root tells it that it should not (ICCCM 4.1.4).
  if (!show && m_mapped) {
    xcb_unmap_window(c, m_window);
    xcb_unmap_notify_event_t e{};
    e.response_type = XCB_UNMAP_NOTIFY;
    e.event = m_x.Root();
    e.window = m_window;
    xcb_send_event(c, 0, m_x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    if (m_place.Framed() && m_held) m_withdrawnBy = now + kWithdrawMs;
  }
  m_mapped = show;
  m_x.Flush();
}

void TopLevelWindow::Reparented(bool byManager) {
  m_place.Reparented(byManager);
  if (!byManager && m_withdrawnBy) ShowWithdrawn();
}

void TopLevelWindow::ShowWithdrawn() {
  m_withdrawnBy.reset();
  if (m_lost || !m_visible || RectEmpty(m_rect)) return;
  SendPlace();
  xcb_map_window(m_x.Get(), m_window);
  m_mapped = true;
  m_x.Flush();
}

std::optional<std::uint64_t> TopLevelWindow::RestAt() const {
  const auto placed = m_place.RestAt();
  if (!m_withdrawnBy) return placed;
  return placed ? std::min(*placed, *m_withdrawnBy) : m_withdrawnBy;
}

void TopLevelWindow::SendPlace() {
  const XRect r = m_place.Request();
  std::array<std::uint32_t, kSizeHintsWords> hints{};
  // The size is the runtime's alone (it draws the sizing border and
  // tracks it): fixed at each size it asks for, so that no manager resizes
  // the window, and a tiling one (i3) floats it instead of tiling it.
  hints[0] = kUSPosition | kUSSize | kPMinSize | kPMaxSize | kPWinGravity;
  hints[1] = static_cast<std::uint32_t>(r.x);
  hints[2] = static_cast<std::uint32_t>(r.y);
  hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(r.width);
  hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(r.height);
  hints[17] = Placement::kGravity;
  SetProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, hints.size(), hints.data());
  xcb_configure_window_value_list_t place{};
  place.x = r.x;
  place.y = r.y;
  place.width = static_cast<std::uint32_t>(r.width);
  place.height = static_cast<std::uint32_t>(r.height);
  place.border_width = 0;  // a border is the manager's to keep, never ours to ask for
  xcb_configure_window_aux(m_x.Get(), m_window,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                               XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                           &place);
}

std::optional<RECTL> TopLevelWindow::Take(const PlacementStep &step) {
  if (step.ask) {
    SendPlace();
    m_x.Flush();
  }
  if (!step.desktop) return std::nullopt;
  return FromX(*step.desktop, m_x.RootHeight());
}

std::optional<RECTL> TopLevelWindow::Mapped(std::uint64_t now) { return Take(m_place.Mapped(now)); }

std::optional<RECTL> TopLevelWindow::Notice(const xcb_configure_notify_event_t &notice, bool sent, std::uint64_t now) {
  return Take(m_place.Notice({notice.x, notice.y, notice.width, notice.height, notice.border_width, sent}, now));
}

std::optional<RECTL> TopLevelWindow::Rest(std::uint64_t now) {
  if (m_withdrawnBy && now >= *m_withdrawnBy) ShowWithdrawn();
  return Take(m_place.Rest(now));
}

std::optional<FrameExtents> TopLevelWindow::Extents() {
  const Atoms &a = m_x.Atom();
  const auto told = m_x.Answer<xcb_get_property_reply_t>(
      xcb_get_property(m_x.Get(), 0, m_window, a.netFrameExtents, XCB_ATOM_CARDINAL, 0, 4), xcb_get_property_reply,
      true);
  if (told && told->format == 32 && told->type == XCB_ATOM_CARDINAL) {
    // No more words than the reply carries.
    const std::size_t count = std::min<std::size_t>(told->value_len, told->length);
    const auto *words = static_cast<const std::uint32_t *>(xcb_get_property_value(told.get()));
    return ExtentsFromWords({words, count});
  }
  if (!m_place.Framed()) return std::nullopt;
  // The manager's outermost window holding it, the root's child.
  xcb_window_t frame = m_window;
  for (int depth = 0; depth < 8; ++depth) {
    const auto tree = m_x.Answer<xcb_query_tree_reply_t>(xcb_query_tree(m_x.Get(), frame), xcb_query_tree_reply, true);
    if (!tree) return std::nullopt;
    if (tree->parent == m_x.Root() || tree->parent == XCB_NONE) break;
    frame = tree->parent;
  }
  if (frame == m_window) return std::nullopt;
  const auto outer =
      m_x.Answer<xcb_get_geometry_reply_t>(xcb_get_geometry(m_x.Get(), frame), xcb_get_geometry_reply, true);
  const auto inside = OnRoot();
  if (!outer || !inside) return std::nullopt;
  const int b = outer->border_width;
  return ExtentsOfFrame({outer->x, outer->y, outer->width + 2 * b, outer->height + 2 * b},
                        {inside->x, inside->y, m_serverWidth, m_serverHeight});
}

std::optional<XPos> TopLevelWindow::OnRoot() {
  // Another client may have destroyed the window meanwhile.
  const auto reply = m_x.Answer<xcb_translate_coordinates_reply_t>(
      xcb_translate_coordinates(m_x.Get(), m_window, m_x.Root(), 0, 0), xcb_translate_coordinates_reply, true);
  if (!reply) return std::nullopt;
  return XPos{reply->dst_x, reply->dst_y};
}

XPos TopLevelWindow::Inside(XPos at) const {
  return {std::clamp(at.x, 0, std::max(m_serverWidth, 1) - 1), std::clamp(at.y, 0, std::max(m_serverHeight, 1) - 1)};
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
  // A moved band moved every pixel of the picture.
  const bool bandMoved = std::exchange(m_pictureMoved, false);
  if (m_direct.Aim(surface, &moved)) {
    moved = moved || bandMoved;
    m_image.Resize(0, 0);  // no second copy of the picture
    const XRect whole{0, 0, surface.Width(), surface.Height()};
    const XRect part = moved ? whole : Intersect(ToX(damaged, surface.Height()), whole);
    if (!part.Empty() && m_mapped) Put(*m_direct.Current(), part);
    m_x.Flush();
    return;
  }
  const bool resized = m_image.Width() != surface.Width() || m_image.Height() != surface.Height() || bandMoved;
  m_image.Resize(surface.Width(), surface.Height());
  Image *image = m_image.Get();
  if (!image) return;
  const XRect whole{0, 0, surface.Width(), surface.Height()};
  const XRect part = resized ? whole : Intersect(ToX(damaged, surface.Height()), whole);
  if (part.Empty()) return;
  m_image.AwaitPuts();
  CopyToImage(surface, part, *image, m_format);
  if (m_mapped) m_image.Put(m_window, m_gc, part, PictureShift(image->height));
  m_x.Flush();
}

XPos TopLevelWindow::PictureShift(int imageHeight) const {
  const int windowHeight = static_cast<int>(m_rect.yTop - m_rect.yBottom);
  return {static_cast<int>(m_pictureAt.x), windowHeight - static_cast<int>(m_pictureAt.y) - imageHeight};
}

void TopLevelWindow::Put(const Image &image, const XRect &part) {
  m_lastPut = ShmPut(m_x, m_window, m_gc, image, part, PictureShift(image.height));
  m_putWaiting = true;
}

// As ImageBuffer::AwaitPuts: any later answer says the server has read it.
void TopLevelWindow::AwaitPuts() {
  if (!m_putWaiting) return;
  if (!m_x.Answered(m_lastPut)) m_x.Sync();
  m_putWaiting = false;
}

void TopLevelWindow::Repaint(const XRect &area) {
  if (const Image *image = m_direct.Current()) {
    const XPos shift = PictureShift(image->height);
    const XRect part =
        Intersect({area.x - shift.x, area.y - shift.y, area.width, area.height}, {0, 0, image->width, image->height});
    if (!part.Empty()) Put(*image, part);
    return;
  }
  const XPos shift = PictureShift(m_image.Height());
  const XRect part = Intersect({area.x - shift.x, area.y - shift.y, area.width, area.height},
                               {0, 0, m_image.Width(), m_image.Height()});
  if (part.Empty()) return;  // an exposure means it is on the screen, whatever we asked last
  m_image.Put(m_window, m_gc, part, shift);
}

}  // namespace pm::x11
