// SPDX-License-Identifier: MIT
#include "drivers/x11/ImageBuffer.h"

#include "drivers/x11/ImageWire.h"

namespace pm::x11 {

// Keeps one image whose pixels sit either in a shared segment or in a plain vector. Resize picks
// the memory, and Put and Fill go by the image's segment id. A shared put may still be read by the
// server after the call returns, so Resize, Fill and StopSharing call AwaitPuts first.
ImageBuffer::ImageBuffer(XConnection &x, const ImageFormat &format, bool shared)
    : m_x(x), m_format(format), m_shared(shared) {}

void ImageBuffer::StopSharing() {
  AwaitPuts();
  m_shared = false;
  // The image goes before its segment, since its data may point into it.
  m_image = Image{};
  m_segment.reset();
}

void ImageBuffer::Resize(int width, int height) {
  if (m_image.data && m_image.width == width && m_image.height == height) return;
  AwaitPuts();
  m_image = Image{};
  if (width <= 0 || height <= 0) return;
  Image image = Image::Of(m_format, width, height);
  const std::size_t bytes = image.Bytes();
  // A segment that is large enough is reused, so shrinking allocates nothing.
  if (m_shared && (!m_segment || m_segment->Size() < bytes)) {
    m_segment.reset();
    m_segment = ShmSegment::Create(m_x, bytes);
    if (!m_segment) m_shared = false;
  }
  if (m_shared) {
    image.data = m_segment->Data();
    image.shmseg = m_segment->Id();
  } else {
    if (m_plain.size() < bytes) m_plain.resize(bytes);
    image.data = m_plain.data();
  }
  m_image = image;
}

void ImageBuffer::AwaitPuts() {
  if (!m_putWaiting) return;
  // Sync costs a round trip, so it is the fallback.
  if (!m_x.Answered(m_lastPut)) m_x.Sync();
  m_putWaiting = false;
}

void ImageBuffer::Put(xcb_drawable_t d, xcb_gcontext_t gc, const XRect &part, XPos shift) {
  if (!m_image.data || part.Empty()) return;
  if (InSegment()) {
    m_lastPut = ShmPut(m_x, d, gc, m_image, part, shift);
    m_putWaiting = true;
  } else {
    PlainPut(m_x, d, gc, m_image, part, shift);
  }
}

bool ImageBuffer::Fill(xcb_drawable_t d, int x, int y) {
  if (!m_image.data) return false;
  AwaitPuts();
  return InSegment() ? ShmGet(m_x, d, m_image, x, y) : PlainGet(m_x, d, m_image, x, y);
}

}  // namespace pm::x11
