// SPDX-License-Identifier: MIT
// The MIT-SHM requests the driver makes, written as the extension's own
// library writes them (Xlibint.h), so that library is not loaded: the
// attachment of a segment, images in it, and their reads and writes.
#pragma once

#include <X11/Xlib.h>

namespace pm::x11 {

// A segment as both sides know it; an image in it keeps it in `obdata`.
struct ShmSegmentInfo {
  XID shmseg = 0;  // the server's name for it
  int shmid = -1;
  char *shmaddr = nullptr;
  bool readOnly = false;
};

// MIT-SHM's request code, 0 when the server has none.
int ShmMajor(Display *d);

void ShmAttach(Display *d, int major, ShmSegmentInfo &info);
void ShmDetach(Display *d, int major, const ShmSegmentInfo &info);

// A ZPixmap image of `depth` at `data` (nullptr for none yet) inside
// `info`'s segment. Its header is freed with data and obdata cleared.
XImage *ShmCreateImage(Display *d, Visual *visual, int depth, char *data, ShmSegmentInfo *info, int width, int height);

// The whole image filled from `drawable` at (x, y); false when refused.
bool ShmGetImage(Display *d, int major, Drawable drawable, XImage &image, int x, int y);
// Its request alone, for a caller that holds the display's lock and takes
// the answer itself (PointerFlight.h).
void WriteShmGetImage(Display *d, int major, Drawable drawable, const XImage &image, int x, int y);
// Part of the image drawn on `drawable`, sent with the next flush.
void ShmPutImage(Display *d, int major, Drawable drawable, GC gc, const XImage &image, int srcX, int srcY, int dstX,
                 int dstY, unsigned width, unsigned height);

}  // namespace pm::x11
