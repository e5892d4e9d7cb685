#include "drivers/x11/ScreenReader.h"

#include "drivers/x11/Geometry.h"
#include "drivers/x11/ImageCopy.h"

namespace pm::x11 {

ScreenReader::ScreenReader(XConnection &x, const PixelFormat &format, bool shared)
    : m_x(x), m_format(format), m_image(x, x.RootVisual(), x.RootDepth(), shared) {}

void ScreenReader::Read(const RECTL &rect, Surface &out) {
  const XRect wanted = ToX(rect, m_x.RootHeight());
  out.Resize(wanted.width > 0 ? wanted.width : 0, wanted.height > 0 ? wanted.height : 0);
  if (out.Empty()) return;
  const XRect onScreen = Intersect(wanted, {0, 0, m_x.RootWidth(), m_x.RootHeight()});
  if (onScreen.width != wanted.width || onScreen.height != wanted.height) out.Fill(0);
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
