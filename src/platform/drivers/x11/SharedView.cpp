// SPDX-License-Identifier: MIT
#include "drivers/x11/SharedView.h"

#include <bit>

namespace pm::x11 {

namespace {

std::size_t BytesOf(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel);
}

}  // namespace

bool SharedView::Aim(const Surface &surface, bool *changed) {
  if (changed) *changed = false;
  if (surface.Empty() || !m_format.Plain() || m_x.RootDepth() != 24) return false;
  const int width = surface.Width();
  const int height = surface.Height();
  ShmSegment *segment = m_memory.Find(surface.Data(), BytesOf(width, height));
  if (!segment) return false;
  char *data = reinterpret_cast<char *>(const_cast<Pixel *>(surface.Data()));
  if (m_image && m_image->data == data && m_image->width == width && m_image->height == height &&
      m_segment == segment->Info()->shmseg) {
    return true;
  }
  if (changed) *changed = true;
  m_image.reset();
  std::unique_ptr<XImage, XImageHeaderDeleter> image(
      ShmCreateImage(m_x.Get(), m_x.RootVisual(), 24, data, segment->Info(), width, height));
  constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != width * 4 || image->byte_order != kHostOrder) {
    return false;
  }
  m_image = std::move(image);
  m_segment = segment->Info()->shmseg;
  return true;
}

XImage *SharedView::Current() const {
  if (!m_image) return nullptr;
  const ShmSegment *segment = m_memory.Find(m_image->data, BytesOf(m_image->width, m_image->height));
  return segment && segment->Info()->shmseg == m_segment ? m_image.get() : nullptr;
}

}  // namespace pm::x11
