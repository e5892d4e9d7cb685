// The X window of one top-level surface of the runtime, and the picture it
// last showed. Exposures are repainted from that picture, so the program
// never hears of them. The window carries no decoration: the runtime draws
// its own frame, and the window manager only learns what kind of window it
// is (frame, dialog, menu) and whether it belongs in the taskbar.
#pragma once

#include <X11/Xlib.h>

#include "core/gfx/Surface.h"
#include "drivers/DisplayDriver.h"
#include "drivers/x11/Geometry.h"
#include "drivers/x11/ImageBuffer.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class TopLevelWindow {
 public:
  // `owner`: the X window a message box is transient for (0: none).
  TopLevelWindow(XConnection &x, const TopLevelInfo &info, Window owner, const PixelFormat &format, bool shared);
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow &) = delete;
  TopLevelWindow &operator=(const TopLevelWindow &) = delete;

  Window Handle() const { return m_window; }
  TopLevelKind Kind() const { return m_kind; }
  // Where the runtime put it, in the platform's screen coordinates.
  const RECTL &Rect() const { return m_rect; }
  bool Visible() const { return m_visible; }
  bool SharedImage() const { return m_image.Shared(); }

  void Describe(const TopLevelInfo &info, Window owner);
  void SetIcon(const Surface &icon);
  void Configure(const RECTL &rect, bool visible);
  void Present(const Surface &surface, const RECTL &damaged);
  // Repaints `area` (window coordinates) from the last presented picture.
  void Repaint(const XRect &area);

 private:
  void SetSkipTaskbar(bool skip);

  XConnection &m_x;
  const PixelFormat &m_format;
  TopLevelKind m_kind;
  Window m_window = 0;
  GC m_gc = nullptr;
  ImageBuffer m_image;
  RECTL m_rect{0, 0, 0, 0};
  bool m_visible = false;
  bool m_mapped = false;
};

}  // namespace pm::x11
