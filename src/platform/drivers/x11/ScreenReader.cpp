#include "drivers/x11/ScreenReader.h"

#include "drivers/x11/Geometry.h"
#include "drivers/x11/ImageCopy.h"

namespace pm::x11 {

ScreenReader::ScreenReader(XConnection &x, const PixelFormat &format, bool shared, SharedPixels &memory)
    : m_x(x), m_format(format), m_image(x, x.RootVisual(), x.RootDepth(), shared), m_direct(x, format, memory) {}

void ScreenReader::Read(const RECTL &rect, Surface &out) {
  const XRect wanted = ToX(rect, m_x.RootHeight());
  out.Resize(wanted.width > 0 ? wanted.width : 0, wanted.height > 0 ? wanted.height : 0);
  if (out.Empty()) return;
  const XRect onScreen = Intersect(wanted, {0, 0, m_x.RootWidth(), m_x.RootHeight()});
  const bool whole = onScreen.width == wanted.width && onScreen.height == wanted.height;
  // The server writes whole rows of an image: only a block wholly on the
  // screen can land in the surface itself.
  if (whole && m_direct.Aim(out)) {
    if (!XShmGetImage(m_x.Get(), m_x.Root(), m_direct.Current(), wanted.x, wanted.y, AllPlanes)) out.Fill(0);
    return;
  }
  if (!whole) out.Fill(0);
  if (onScreen.Empty()) return;
  m_image.Resize(onScreen.width, onScreen.height);
  // A monitor may go away between the size we know and the request.
  if (!m_image.Image() || !m_image.Get(m_x.Root(), onScreen.x, onScreen.y)) {
    out.Fill(0);
    return;
  }
  CopyFromImage(*m_image.Image(), m_format, out, onScreen.x - wanted.x, onScreen.y - wanted.y);
}

}  // namespace pm::x11
