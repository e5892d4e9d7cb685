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
  // Find succeeds only when the picture's full byte length fits in one segment: 100 by 50 pixels
  // need 20000 bytes from the start of the data.
  ShmSegment *segment = m_memory.Find(surface.Data(), BytesOf(width, height));
  if (!segment) return false;
  char *data = reinterpret_cast<char *>(const_cast<Pixel *>(surface.Data()));
  // The segment's id is compared as well as the address, since a new segment can be mapped where a
  // freed one was, and the old header would name the wrong one.
  if (m_image && m_image->data == data && m_image->width == width && m_image->height == height &&
      m_image->shmseg == segment->Id()) {
    return true;
  }
  // Dropped before the checks below, so that a failed aim leaves Current() with nothing rather
  // than the previous surface.
  if (changed) *changed = true;
  m_image.reset();
  const auto format = m_x.Format(24);
  constexpr bool kHostMsbFirst = std::endian::native == std::endian::big;
  if (!format || format->bitsPerPixel != 32 || format->msbFirst != kHostMsbFirst) return false;
  Image image = Image::Of(*format, width, height);
  // Surface rows follow each other without padding, so the server's row must be just as long: 404
  // bytes for 101 pixels.
  if (image.bytesPerLine != width * 4) return false;
  image.data = data;
  image.shmseg = segment->Id();
  image.offset = static_cast<std::uint32_t>(data - segment->Data());
  m_image = image;
  return true;
}

// The header does not own its pixels, so the segment is looked up again on each call.
const Image *SharedView::Current() const {
  if (!m_image) return nullptr;
  const ShmSegment *segment = m_memory.Find(m_image->data, BytesOf(m_image->width, m_image->height));
  return segment && segment->Id() == m_image->shmseg ? &*m_image : nullptr;
}

}  // namespace pm::x11
