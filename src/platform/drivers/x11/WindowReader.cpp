// SPDX-License-Identifier: MIT
#include "drivers/x11/WindowReader.h"

#include "drivers/x11/ImageCopy.h"

namespace pm::x11 {

// Fills a block with zeros, then copies over it what the window under the pointer shows there,
// read from that window. Read clips the block to the window's inside and the root, and BufferFor
// supplies an image of the window's depth, kept between reads and rebuilt when the depth changes.
// A failed step leaves the block at zero.
ImageBuffer *WindowReader::BufferFor(int depth) {
  if (depth != m_x.RootDepth() && depth != 32) return nullptr;
  if (!m_image || m_depth != depth) {
    const auto format = m_x.Format(depth);
    if (!format || (depth == 32 && format->bitsPerPixel != 32)) return nullptr;
    m_image.emplace(m_x, *format, false);
    m_depth = depth;
  }
  return &*m_image;
}

void WindowReader::Read(const RECTL &rect, Surface &out) {
  const XRect wanted = ToX(rect, m_x.RootHeight());
  out.Resize(wanted.width > 0 ? wanted.width : 0, wanted.height > 0 ? wanted.height : 0);
  if (out.Empty()) return;
  out.Fill(0);
  const auto pointer =
      m_x.Answer<xcb_query_pointer_reply_t>(xcb_query_pointer(m_x.Get(), m_x.Root()), xcb_query_pointer_reply);
  if (!pointer || !pointer->same_screen || pointer->child == XCB_NONE) return;
  // The window may go between any two questions: every refusal is black.
  const auto geometry =
      m_x.Answer<xcb_get_geometry_reply_t>(xcb_get_geometry(m_x.Get(), pointer->child), xcb_get_geometry_reply, true);
  if (!geometry) return;
  // The geometry's corner is the border's: x 100 with a border of 2 puts the inside at 102. A part
  // at 150 is then read from column 48.
  const XRect inside{geometry->x + geometry->border_width, geometry->y + geometry->border_width, geometry->width,
                     geometry->height};
  const XRect part = Intersect(Intersect(wanted, inside), {0, 0, m_x.RootWidth(), m_x.RootHeight()});
  if (part.Empty()) return;
  ImageBuffer *buffer = BufferFor(geometry->depth);
  if (!buffer) return;
  buffer->Resize(part.width, part.height);
  Image *image = buffer->Get();
  if (!image || !buffer->Fill(pointer->child, part.x - inside.x, part.y - inside.y)) return;
  CopyFromImage(*image, m_format, out, part.x - wanted.x, part.y - wanted.y);
}

}  // namespace pm::x11
