// SPDX-License-Identifier: MIT
#include "drivers/x11/ImageBuffer.h"

#include <cstring>

namespace pm::x11 {

ImageBuffer::ImageBuffer(XConnection &x, Visual *visual, int depth, bool shared)
    : m_x(x), m_visual(visual), m_depth(depth), m_shared(shared) {}

void ImageBuffer::Resize(int width, int height) {
  if (m_image && m_image->width == width && m_image->height == height) return;
  Settle();
  m_image.reset();
  if (width <= 0 || height <= 0) return;
  if (m_shared) MakeShared(width, height);
  if (!m_image) MakePlain(width, height);
}

void ImageBuffer::MakeShared(int width, int height) {
  std::unique_ptr<XImage, XImageHeaderDeleter> image(
      ShmCreateImage(m_x.Get(), m_visual, m_depth, nullptr, nullptr, width, height));
  if (!image) {
    m_shared = false;
    return;
  }
  const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  if (!m_segment || m_segment->Size() < bytes) {
    m_segment.reset();
    m_segment = ShmSegment::Create(m_x, bytes);
    if (!m_segment) {
      m_shared = false;
      return;
    }
  }
  image->data = m_segment->Data();
  image->obdata = reinterpret_cast<char *>(m_segment->Info());
  m_image = std::move(image);
}

void ImageBuffer::MakePlain(int width, int height) {
  m_image.reset(XCreateImage(m_x.Get(), m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0));
  if (!m_image) return;
  const auto bytes = static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(height);
  if (m_plain.size() < bytes) m_plain.resize(bytes);
  m_image->data = m_plain.data();
}

void ImageBuffer::Settle() {
  if (m_lastPut == 0) return;
  // Numbers only grow: Xlib widens the server's 16-bit ones.
  if (XLastKnownRequestProcessed(m_x.Get()) < m_lastPut) XSync(m_x.Get(), False);
  m_lastPut = 0;
}

void ImageBuffer::Put(Drawable d, GC gc, int x, int y, int width, int height) {
  if (!m_image || width <= 0 || height <= 0) return;
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  if (m_segment && m_image->data == m_segment->Data()) {
    m_lastPut = XNextRequest(m_x.Get());
    ShmPutImage(m_x.Get(), m_x.ShmMajor(), d, gc, *m_image, x, y, x, y, w, h);
  } else {
    XPutImage(m_x.Get(), d, gc, m_image.get(), x, y, x, y, w, h);
  }
}

bool ImageBuffer::Get(Drawable d, int x, int y) {
  if (!m_image) return false;
  Settle();
  if (m_segment && m_image->data == m_segment->Data()) {
    return ShmGetImage(m_x.Get(), m_x.ShmMajor(), d, *m_image, x, y);
  }
  const XImagePtr fetched(XGetImage(m_x.Get(), d, x, y, static_cast<unsigned>(m_image->width),
                                    static_cast<unsigned>(m_image->height), AllPlanes, ZPixmap));
  if (!fetched) return false;
  if (fetched->bytes_per_line != m_image->bytes_per_line || fetched->bits_per_pixel != m_image->bits_per_pixel ||
      fetched->byte_order != m_image->byte_order) {
    for (int row = 0; row < m_image->height; ++row) {
      for (int col = 0; col < m_image->width; ++col)
        XPutPixel(m_image.get(), col, row, XGetPixel(fetched.get(), col, row));
    }
    return true;
  }
  std::memcpy(m_image->data, fetched->data,
              static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(m_image->height));
  return true;
}

}  // namespace pm::x11
