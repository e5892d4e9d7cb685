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
  // they may be written again. A shared-memory put is answered by a
  // completion event; the driver usually reads it long before the next
  // frame, and then there is nothing to wait for.
  void Settle();
  // The event that tells that one of this image's puts to `d` is done.
  bool IsCompletion(const XEvent &e, Drawable d) const;
  void Completed();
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
  int m_completionEvent = 0;
  int m_inFlight = 0;  // shared-memory puts the server has not answered yet
  Drawable m_target = 0;
  std::unique_ptr<ShmSegment> m_segment;
  std::vector<char> m_plain;
  std::unique_ptr<XImage, XImageHeaderDeleter> m_image;
};

}  // namespace pm::x11
