// SPDX-License-Identifier: MIT
// The screen as far as a rootless XWayland can show it (XWayland.h): the
// contents of the X window under the pointer, the top-level one that holds
// it, read from the window itself; black for the rest of the block, and
// where no X window is. The server knows nothing of the Wayland windows
// and the desktop around its own, so neither can be shown.
//
// Each read asks where the pointer is and which window holds it, how large
// that window is, and then for its pixels: three round trips, which the
// root's read on any other server never makes (ScreenReader).
#pragma once

#include <optional>

#include "drivers/x11/Coordinates.h"
#include "drivers/x11/ImageBuffer.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/XConnection.h"
#include "gfx/Surface.h"

namespace pm::x11 {

class WindowReader {
 public:
  WindowReader(XConnection &x, const PixelFormat &format) : m_x(x), m_format(format) {}

  // `rect` in the platform's screen coordinates, as ScreenReader::Read.
  void Read(const RECTL &rect, Surface &out);

 private:
  // The buffer for windows of `depth`, or nullptr when it cannot be copied.
  ImageBuffer *BufferFor(int depth);

  XConnection &m_x;
  const PixelFormat &m_format;
  // Windows of the root's depth, and ARGB ones (depth 32, the same masks
  // with alpha above: a compositor's frames), in plain image requests.
  std::optional<ImageBuffer> m_image;
  int m_depth = 0;
};

}  // namespace pm::x11
