// SPDX-License-Identifier: MIT
// An X image kept for repeated transfers of one size: a window's last
// presented picture, or the block of the screen the magnifier reads every
// paint. With MIT-SHM its pixels live in a shared segment and move without
// a copy through the socket; without, they go as plain image requests.
// Memory is only ever grown.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "drivers/x11/Image.h"
#include "drivers/x11/ShmSegment.h"
#include "drivers/x11/XConnection.h"
#include "drivers/x11/XRect.h"

namespace pm::x11 {

class ImageBuffer {
 public:
  // `shared` asks for MIT-SHM; a server that refuses a segment gets plain
  // transfers from then on.
  ImageBuffer(XConnection &x, const ImageFormat &format, bool shared);

  bool Shared() const { return m_shared; }
  // Plain transfers from now on (shared reads that the server refuses).
  void StopSharing();
  // An empty size leaves no image.
  void Resize(int width, int height);
  // The image, nullptr when there is none.
  Image *Get() { return m_image.data ? &m_image : nullptr; }
  bool InSegment() const { return m_image.shmseg != 0; }
  int Width() const { return m_image.width; }
  int Height() const { return m_image.height; }

  // Waits until the server has read the pixels of every Put, after which
  // they may be written again. The server works through requests in order,
  // so any answer to a later request (the next pointer query or screen
  // read, an event it caused) says so; only without one is there a round
  // trip. No completion events are asked for: each would be a wake-up.
  void AwaitPuts();
  // Sends the image's `part` to the same place in `d`, moved by `shift`.
  void Put(xcb_drawable_t d, xcb_gcontext_t gc, const XRect &part, XPos shift = {});
  // Fills the whole image from `d` at (x, y); false when the server refused.
  bool Fill(xcb_drawable_t d, int x, int y);

 private:
  XConnection &m_x;
  ImageFormat m_format;
  bool m_shared;
  unsigned int m_lastPut = 0;  // the request number of the last shared-memory put
  bool m_putWaiting = false;
  std::unique_ptr<ShmSegment> m_segment;
  std::vector<char> m_plain;
  Image m_image;
};

}  // namespace pm::x11
