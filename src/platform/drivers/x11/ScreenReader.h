// Reads the screen as the user sees it: the root window, with every window
// on it, across all monitors. The magnifier reads the same block on every
// paint, so the image (a shared segment where the server has MIT-SHM) is
// kept from one read to the next and only a new size costs anything.
#pragma once

#include "drivers/x11/ImageBuffer.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/SharedView.h"
#include "drivers/x11/XConnection.h"
#include "gfx/Surface.h"

namespace pm::x11 {

class ScreenReader {
 public:
  // A surface whose pixels live in `memory` is filled in place.
  ScreenReader(XConnection &x, const PixelFormat &format, bool shared, SharedPixels &memory);

  bool Shared() const { return m_image.Shared(); }
  // `rect` in the platform's screen coordinates; outside the screen is black.
  void Read(const RECTL &rect, Surface &out);

 private:
  XConnection &m_x;
  const PixelFormat &m_format;
  ImageBuffer m_image;
  SharedView m_direct;
};

}  // namespace pm::x11
