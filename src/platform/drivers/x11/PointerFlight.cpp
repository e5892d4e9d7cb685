// SPDX-License-Identifier: MIT
#include "drivers/x11/PointerFlight.h"

#include "drivers/x11/ShmWire.h"
#include "drivers/x11/XlibProtocol.h"
#include <X11/extensions/shmproto.h>

#include <cstring>

namespace pm::x11 {

namespace {

// Sends a pointer query and a shared-memory image get back to back and blocks once.
// QueryPointerAndGet installs a handler for the first answer, then waits in _XReply for the
// second; as the server answers in order, the first has passed through TakePointerReply by then.
// The struct here, on the caller's stack, carries the result between the two.
struct PendingPointer {
  unsigned long sequence = 0;
  bool answered = false;
  bool failed = false;
  xQueryPointerReply reply{};
};

Bool TakePointerReply(Display *d, xReply *rep, char *buf, int len, XPointer data) {
  auto *pending = reinterpret_cast<PendingPointer *>(data);
  // Xlib may offer the answers of other requests too; False passes them on.
  if (d->last_request_read != pending->sequence) return False;
  if (rep->generic.type == X_Error) {
    pending->failed = true;
    return False;  // Xlib reports it as usual
  }
  // The whole answer fits the 32 bytes of any reply: Xlib hands it back in place.
  const char *reply = _XGetAsyncReply(d, reinterpret_cast<char *>(&pending->reply), rep, buf, len,
                                      (SIZEOF(xQueryPointerReply) - SIZEOF(xReply)) >> 2, False);
  std::memcpy(&pending->reply, reply, sizeof pending->reply);
  pending->answered = true;
  return True;
}

}  // namespace

std::optional<PointerAnswer> QueryPointerAndGet(Display *dpy, Window root, int shmMajor, XImage &image, int x, int y) {
  LockDisplay(dpy);
  xResourceReq *query = nullptr;
  GetResReq(QueryPointer, root, query);
  PendingPointer pending;
  // Read right after GetResReq, while dpy->request is still the query's number; the get that
  // follows raises it.
  pending.sequence = dpy->request;
  _XAsyncHandler handler{};
  handler.next = dpy->async_handlers;
  handler.handler = TakePointerReply;
  handler.data = reinterpret_cast<XPointer>(&pending);
  dpy->async_handlers = &handler;

  WriteShmGetImage(dpy, shmMajor, root, image, x, y);
  xShmGetImageReply answer{};
  const bool got = _XReply(dpy, reinterpret_cast<xReply *>(&answer), 0, xFalse) != 0;
  // The handler and its data live in this stack frame, so they must leave Xlib's list before the
  // display is unlocked and the function returns.
  DeqAsyncHandler(dpy, &handler);
  UnlockDisplay(dpy);
  SyncHandle();
  // A failed get alone does not lose the pointer: the position is still returned, with `got`
  // false.
  if (!pending.answered || pending.failed) return std::nullopt;
  PointerAnswer out;
  out.rootX = cvtINT16toInt(pending.reply.rootX);
  out.rootY = cvtINT16toInt(pending.reply.rootY);
  out.sameScreen = pending.reply.sameScreen != 0;
  out.got = got;
  return out;
}

}  // namespace pm::x11
