// SPDX-License-Identifier: MIT
// The X window of one top-level surface of the runtime, and the picture it
// last showed. Exposures are repainted from that picture, so the program
// never hears of them. The window carries no decoration: the runtime draws
// its own frame, and the window manager only learns what kind of window it
// is (frame, dialog, menu) and whether it belongs in the taskbar.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "display/DisplayDriver.h"
#include "drivers/x11/FrameExtents.h"
#include "drivers/x11/Coordinates.h"
#include "drivers/x11/ImageBuffer.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/Placement.h"
#include "drivers/x11/SharedPixels.h"
#include "drivers/x11/SharedView.h"
#include "drivers/x11/XConnection.h"
#include "gfx/Surface.h"

namespace pm::x11 {

class TopLevelWindow {
 public:
  // `owner`: the X window a message box is transient for (0: none).
  // `memory`: where the runtime's surfaces live (SharedPixels); a surface
  // there is put in place, any other is copied into the window's image.
  TopLevelWindow(XConnection &x, const TopLevelInfo &info, xcb_window_t owner, const PixelFormat &format, bool shared,
                 SharedPixels &memory);
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow &) = delete;
  TopLevelWindow &operator=(const TopLevelWindow &) = delete;

  xcb_window_t Handle() const { return m_window; }
  TopLevelKind Kind() const { return m_kind; }
  // Where the runtime put it, in the platform's screen coordinates.
  const RECTL &Rect() const { return m_rect; }
  bool Visible() const { return m_visible; }
  // A manager has put it in a frame of its own (reparented it).
  bool Framed() const { return m_place.Framed(); }
  POINTL PictureAt() const { return m_pictureAt; }

  void Describe(const TopLevelInfo &info, xcb_window_t owner);
  void SetIcon(const Surface &icon);
  // `pictureAt`: the window's point (the platform's terms) at the lower-left
  // of the pictures presented from now on. `now`: the driver's clock, as
  // for every event of its place below.
  void Configure(const RECTL &rect, bool visible, POINTL pictureAt, std::uint64_t now);
  // A window manager may reparent the window, and move it on its own (a
  // drag with a modifier, a keyboard move), or elsewhere than asked
  // (Placement), or at a size of its own. Each returns where the desktop
  // put the window (the platform's terms), when that is a move or a size of
  // the desktop's.
  std::optional<RECTL> Notice(const xcb_configure_notify_event_t &notice, bool sent, std::uint64_t now);
  std::optional<RECTL> Mapped(std::uint64_t now);
  std::optional<RECTL> Rest(std::uint64_t now);
  // The window's new parent: the manager's frame, or the root again.
  void Reparented(bool byManager);
  // The manager set WM_STATE on it (it holds the window) or took it away.
  void Held(bool held) { m_held = held; }
  // What the manager's frame adds around it: as the manager publishes it,
  // else as the frame it put the window in shows it (nullopt: no frame, or
  // none it tells of).
  std::optional<FrameExtents> Extents();
  // When its requests for a place that nobody answered are checked with the server.
  // Also when a withdrawal the manager has not finished is given up on.
  std::optional<std::uint64_t> RestAt() const;
  // Requests for its place wait for an answer.
  bool Asking() const { return m_place.Asking(); }
  // A manager that framed the window and holds it (WM_STATE) takes it out of the frame, back on
  // the root, once withdrawn; a map before then would reach it as a request
  // from the frame it has done with (icewm drops it, and the window with
  // it), so the window shows again only once it is back (ICCCM 4.1.4), or
  // after kWithdrawMs of a manager that keeps it framed.
  static constexpr std::uint64_t kWithdrawMs = 1000;
  // Another client destroyed the window: it is not destroyed again.
  void Lost() { m_lost = true; }
  // A new X window in place of a lost one, described as it was; the next
  // Configure shows it where the runtime has it.
  void Renew();
  // The server's notice of the window's size. A window manager resizes it
  // later than the runtime drew it, and the server keeps what the window
  // showed at its old size (bit gravity) where no exposure follows: the
  // whole picture is shown again at every new size.
  void SizedByServer(int width, int height);
  // A point `at` in the window's terms (X's, the inside's corner at 0, 0)
  // moved into its inside: a press on a border a manager keeps around it is
  // a press on the runtime's own edge there.
  XPos Inside(XPos at) const;
  void Present(const Surface &surface, const RECTL &damaged);
  // Returns once the server has read every put of the surface in place,
  // so the runtime may draw into it.
  void AwaitPuts();
  // Repaints `area` (window coordinates) from the last presented picture.
  void Repaint(const XRect &area);

 private:
  void SetUp(const TopLevelInfo &info, xcb_window_t owner);
  void SetSkipTaskbar(bool skip);
  // The window shows where the runtime has it, once no withdrawal is pending.
  void ShowWithdrawn();
  // Where the window is on the root, whatever frame holds it.
  std::optional<XPos> OnRoot();
  std::optional<RECTL> Take(const PlacementStep &step);
  // The runtime's place, asked of the server (and of its manager).
  void SendPlace();
  void Put(const Image &image, const XRect &part);
  // Where the picture's upper-left lies in the window, X's terms: the
  // runtime keeps only a band of a window larger than twice the screen.
  XPos PictureShift(int imageHeight) const;
  void SetProperty(xcb_atom_t property, xcb_atom_t type, int format, std::size_t count, const void *data);
  void SetText(xcb_atom_t property, xcb_atom_t type, const std::string &text);

  XConnection &m_x;
  const PixelFormat &m_format;
  TopLevelKind m_kind;
  TopLevelInfo m_info;  // as last described, for a window that must be made anew
  xcb_window_t m_owner = 0;
  xcb_window_t m_window = 0;
  xcb_gcontext_t m_gc = 0;
  ImageBuffer m_image;         // a copy of the picture, for surfaces not in shared memory
  SharedView m_direct;         // the surface itself, for those in shared memory
  unsigned int m_lastPut = 0;  // the request number of the last put in place
  bool m_putWaiting = false;
  RECTL m_rect{0, 0, 0, 0};
  POINTL m_pictureAt{0, 0};
  bool m_pictureMoved = false;  // the copy in m_image shows the band where it was
  bool m_visible = false;
  bool m_mapped = false;
  bool m_lost = false;
  bool m_held = false;                         // WM_STATE is on it: a manager holds it
  std::optional<std::uint64_t> m_withdrawnBy;  // a manager's frame still holds it, withdrawn, until then
  int m_serverWidth = 1, m_serverHeight = 1;   // as the server last said
  Placement m_place;
};

}  // namespace pm::x11
