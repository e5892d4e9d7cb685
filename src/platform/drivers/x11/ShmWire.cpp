// SPDX-License-Identifier: MIT
#include "drivers/x11/ShmWire.h"

#include "drivers/x11/XlibProtocol.h"
#include <X11/extensions/shmproto.h>

namespace pm::x11 {

namespace {

const ShmSegmentInfo &SegmentOf(const XImage &image) { return *reinterpret_cast<const ShmSegmentInfo *>(image.obdata); }

// The server maps the segment at an address of its own, so a place in it travels as a distance
// from shmaddr: data 4096 bytes past it gives 4096.
CARD32 OffsetOf(const XImage &image) { return static_cast<CARD32>(image.data - SegmentOf(image).shmaddr); }

// How the server pads the rows of a pixmap of `depth`, from what it told
// at the connection's start.
int ScanlinePad(Display *dpy, int depth) {
  int count = 0;
  XPixmapFormatValues *formats = XListPixmapFormats(dpy, &count);
  // Stands when the server lists no format of this depth.
  int pad = BitmapPad(dpy);
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) pad = formats[i].scanline_pad;
  }
  XFree(formats);
  return pad;
}

}  // namespace

int ShmMajor(Display *d) {
  int major = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(d, "MIT-SHM", &major, &event, &error) ? major : 0;
}

// Needs shmid filled in, and chooses shmseg itself. No answer is awaited: a refusal comes later as
// an X error.
void ShmAttach(Display *dpy, int major, ShmSegmentInfo &info) {
  LockDisplay(dpy);
  xShmAttachReq *req = nullptr;
  GetReq(ShmAttach, req);
  // GetReq has put the minor code here, taken from the request's name. Left so, the server would
  // read a core request of that number.
  req->reqType = static_cast<CARD8>(major);
  req->shmReqType = X_ShmAttach;
  info.shmseg = XAllocID(dpy);
  req->shmseg = static_cast<CARD32>(info.shmseg);
  req->shmid = static_cast<CARD32>(info.shmid);
  req->readOnly = info.readOnly ? xTrue : xFalse;
  UnlockDisplay(dpy);
  // Runs Xlib's after-function, as in synchronous mode, so it comes after the unlock.
  SyncHandle();
}

// Ends only the server's attachment; this process's own mapping stays. Requests sent earlier on
// this connection are carried out first.
void ShmDetach(Display *dpy, int major, const ShmSegmentInfo &info) {
  LockDisplay(dpy);
  xShmDetachReq *req = nullptr;
  GetReq(ShmDetach, req);
  req->reqType = static_cast<CARD8>(major);
  req->shmReqType = X_ShmDetach;
  req->shmseg = static_cast<CARD32>(info.shmseg);
  UnlockDisplay(dpy);
  SyncHandle();
}

// The final 0 has Xlib work out the row length from the pad: at 16 bits a pixel and a 32-bit pad,
// 101 pixels take 202 bytes, rounded up to 204.
XImage *ShmCreateImage(Display *dpy, Visual *visual, int depth, char *data, ShmSegmentInfo *info, int width,
                       int height) {
  // Rows padded as the server pads a pixmap of this depth.
  XImage *image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), ScanlinePad(dpy, depth), 0);
  // Only the pointer is kept, so the info must outlive the image's use in requests.
  if (image) image->obdata = reinterpret_cast<char *>(info);
  return image;
}

// Every call brings one reply or error, which must be taken before the pixels are read.
void WriteShmGetImage(Display *dpy, int major, Drawable drawable, const XImage &image, int x, int y) {
  xShmGetImageReq *req = nullptr;
  GetReq(ShmGetImage, req);
  req->reqType = static_cast<CARD8>(major);
  req->shmReqType = X_ShmGetImage;
  req->drawable = static_cast<CARD32>(drawable);
  req->x = static_cast<INT16>(x);
  req->y = static_cast<INT16>(y);
  req->width = static_cast<CARD16>(image.width);
  req->height = static_cast<CARD16>(image.height);
  req->planeMask = static_cast<CARD32>(AllPlanes);
  req->format = static_cast<CARD8>(image.format);
  req->shmseg = static_cast<CARD32>(SegmentOf(image).shmseg);
  req->offset = OffsetOf(image);
}

bool ShmGetImage(Display *dpy, int major, Drawable drawable, XImage &image, int x, int y) {
  LockDisplay(dpy);
  WriteShmGetImage(dpy, major, drawable, image, x, y);
  xShmGetImageReply rep{};
  // The pixels go into the segment, not the reply, which tells that they are there. An error gives
  // 0.
  const bool got = _XReply(dpy, reinterpret_cast<xReply *>(&rep), 0, xFalse) != 0;
  UnlockDisplay(dpy);
  SyncHandle();
  return got;
}

void ShmPutImage(Display *dpy, int major, Drawable drawable, GC gc, const XImage &image, int srcX, int srcY, int dstX,
                 int dstY, unsigned width, unsigned height) {
  LockDisplay(dpy);
  // Xlib holds back changes to a GC. This may write a request of its own, so it must come before
  // GetReq starts ours.
  FlushGC(dpy, gc);
  xShmPutImageReq *req = nullptr;
  GetReq(ShmPutImage, req);
  req->reqType = static_cast<CARD8>(major);
  req->shmReqType = X_ShmPutImage;
  req->drawable = static_cast<CARD32>(drawable);
  req->gc = static_cast<CARD32>(gc->gid);
  // The source corner is unsigned on the wire, so -1 would become 65535; the destination is signed
  // and may lie left of or above the drawable.
  req->srcX = static_cast<CARD16>(srcX);
  req->srcY = static_cast<CARD16>(srcY);
  req->srcWidth = static_cast<CARD16>(width);
  req->srcHeight = static_cast<CARD16>(height);
  req->dstX = static_cast<INT16>(dstX);
  req->dstY = static_cast<INT16>(dstY);
  // The size of the whole image, not of the part drawn: the server finds the rows from it.
  req->totalWidth = static_cast<CARD16>(image.width);
  req->totalHeight = static_cast<CARD16>(image.height);
  req->depth = static_cast<CARD8>(image.depth);
  req->format = static_cast<CARD8>(image.format);
  // No completion event is asked for, so the caller must learn from a later reply that the pixels
  // have been read before it changes them.
  req->sendEvent = xFalse;
  req->shmseg = static_cast<CARD32>(SegmentOf(image).shmseg);
  req->offset = OffsetOf(image);
  UnlockDisplay(dpy);
  SyncHandle();
}

}  // namespace pm::x11
