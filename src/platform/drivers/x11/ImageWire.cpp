// SPDX-License-Identifier: MIT
#include "drivers/x11/ImageWire.h"

#include <algorithm>
#include <cstring>

namespace pm::x11 {

namespace {

// Issues the shared-memory and socket versions of reading and writing an image, all in ZPixmap
// with every plane. The shared versions pass only a segment and an offset, so their answers carry
// no pixels; the socket versions copy the pixels out of the reply or into the requests. A read
// waits for its answer and reports failure as false, while a put only queues its request and
// returns.
constexpr std::uint32_t kAllPlanes = ~0u;

// The protocol has 16-bit fields: signed for positions, which may be negative, and unsigned for
// sizes. A value outside that range would wrap silently.
std::int16_t Short(int v) { return static_cast<std::int16_t>(v); }
std::uint16_t Side(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

xcb_shm_get_image_cookie_t SendShmGet(XConnection &x, xcb_drawable_t drawable, const Image &image, int left, int top) {
  return xcb_shm_get_image(x.Get(), drawable, Short(left), Short(top), Side(image.width), Side(image.height),
                           kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, image.shmseg, image.offset);
}

bool TakeShmGet(XConnection &x, xcb_shm_get_image_cookie_t cookie, const Image &image) {
  // A read of an area that left the screen is refused: no news.
  const auto reply = x.Answer<xcb_shm_get_image_reply_t>(cookie, xcb_shm_get_image_reply, true);
  // The pixels are already in the segment by now. Another depth would mean another layout, and a
  // larger size would not match the image's rows.
  return reply && reply->depth == image.format.depth && reply->size <= image.Bytes();
}

bool ShmGet(XConnection &x, xcb_drawable_t drawable, const Image &image, int left, int top) {
  return TakeShmGet(x, SendShmGet(x, drawable, image, left, top), image);
}

unsigned int ShmPut(XConnection &x, xcb_drawable_t drawable, xcb_gcontext_t gc, const Image &image, const XRect &part,
                    XPos shift) {
  // The full width and height let the server find the rows of `part` in the segment. The 0 before
  // the segment asks for no completion event, so the returned sequence number is the only way to
  // follow the put.
  return xcb_shm_put_image(x.Get(), drawable, gc, Side(image.width), Side(image.height), Side(part.x), Side(part.y),
                           Side(part.width), Side(part.height), Short(part.x + shift.x), Short(part.y + shift.y),
                           static_cast<std::uint8_t>(image.format.depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 0, image.shmseg,
                           image.offset)
      .sequence;
}

bool PlainGet(XConnection &x, xcb_drawable_t drawable, Image &image, int left, int top) {
  const auto cookie = xcb_get_image(x.Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, Short(left), Short(top),
                                    Side(image.width), Side(image.height), kAllPlanes);
  const auto reply = x.Answer<xcb_get_image_reply_t>(cookie, xcb_get_image_reply, true);
  if (!reply || reply->depth != image.format.depth) return false;
  // The data's length is the reply's own, so it cannot lie past the reply.
  if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < image.Bytes()) return false;
  std::memcpy(image.data, xcb_get_image_data(reply.get()), image.Bytes());
  return true;
}

void PlainPut(XConnection &x, xcb_drawable_t drawable, xcb_gcontext_t gc, const Image &image, const XRect &part,
              XPos shift) {
  constexpr std::size_t kHeader = 24;  // a PutImage request's fixed part
  const auto row = static_cast<std::size_t>(image.bytesPerLine);
  // With 262140 bytes a request and rows of 7680 bytes, (262140 - 24) / 7680 gives 34 rows; 1080
  // rows then take 32 requests, the last with 26.
  const int rows = static_cast<int>(std::max<std::size_t>(1, (x.MaxRequestBytes() - kHeader) / row));
  for (int y = part.y; y < part.y + part.height; y += rows) {
    const int band = std::min(rows, part.y + part.height - y);
    // Rows go out from column 0, so they land at shift.x without part.x, and the columns beside
    // `part` are drawn too.
    xcb_put_image(
        x.Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, Side(image.width), Side(band), Short(shift.x),
        Short(y + shift.y), 0, static_cast<std::uint8_t>(image.format.depth),
        static_cast<std::uint32_t>(row * static_cast<std::size_t>(band)),
        reinterpret_cast<const std::uint8_t *>(image.data + static_cast<std::ptrdiff_t>(y) * image.bytesPerLine));
  }
}

}  // namespace pm::x11
