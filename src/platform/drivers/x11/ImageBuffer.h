// SPDX-License-Identifier: MIT
// An X image kept for repeated transfers of one size: a window's last
// presented picture, or the block of the screen the magnifier reads every
// paint. With MIT-SHM its pixels live in a shared segment and move without
// a copy through the socket; without, they go as plain image requests.
// A change of size makes a new image header; memory is only ever grown.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

#include "drivers/x11/ShmSegment.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

struct XImageDeleter {
  void operator()(XImage *image) const { XDestroyImage(image); }
};
// The image's data belongs to someone else (a segment or a vector).
struct XImageHeaderDeleter {
  void operator()(XImage *image) const {
    image->data = nullptr;
    image->obdata = nullptr;  // the segment's, not the image's
    XDestroyImage(image);
  }
};
using XImagePtr = std::unique_ptr<XImage, XImageDeleter>;

class ImageBuffer {
 public:
  // `shared` asks for MIT-SHM; a server that refuses a segment gets plain
  // transfers from then on.
  ImageBuffer(XConnection &x, Visual *visual, int depth, bool shared);

  bool Shared() const { return m_shared; }
  // An empty size leaves no image.
  void Resize(int width, int height);
  XImage *Image() { return m_image.get(); }
  int Width() const { return m_image ? m_image->width : 0; }
  int Height() const { return m_image ? m_image->height : 0; }

  // Waits until the server has read the pixels of every Put, after which
  // they may be written again. The server works through requests in order,
  // so any answer to a later request (the next pointer query or screen
  // read, an event it caused) says so; only without one is there a round
  // trip. No completion events are asked for: each would be a wake-up.
  void Settle();
  // Sends the image's part (x, y, width, height) to the same place in `d`.
  void Put(Drawable d, GC gc, int x, int y, int width, int height);
  // Fills the whole image from `d` at (x, y); false when the server refused.
  // Without MIT-SHM each call fetches a new image from Xlib.
  bool Get(Drawable d, int x, int y);

 private:
  void MakeShared(int width, int height);
  void MakePlain(int width, int height);

  XConnection &m_x;
  Visual *m_visual;
  int m_depth;
  bool m_shared;
  unsigned long m_lastPut = 0;  // the request number of the last shared-memory put, 0: none waiting
  std::unique_ptr<ShmSegment> m_segment;
  std::vector<char> m_plain;
  std::unique_ptr<XImage, XImageHeaderDeleter> m_image;
};

}  // namespace pm::x11
