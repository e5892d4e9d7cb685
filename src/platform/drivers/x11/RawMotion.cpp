// SPDX-License-Identifier: MIT
#include "drivers/x11/RawMotion.h"

#include "drivers/x11/XlibProtocol.h"
#include <X11/extensions/XI2.h>
#include <X11/extensions/XI2proto.h>

#include <array>
#include <cstring>

namespace pm::x11 {

namespace {

// Xlib drops a generic event that no converter claims. Only its kind is
// kept; the event's data, never asked for, is not read.
Bool TakeCookie(Display *dpy, XGenericEventCookie *cookie, xEvent *wire) {
  xGenericEvent event{};
  std::memcpy(&event, wire, sizeof event);
  cookie->type = event.type & 0x7F;
  cookie->serial = _XSetLastRequestRead(dpy, reinterpret_cast<xGenericReply *>(wire));
  cookie->send_event = (event.type & 0x80) != 0;
  cookie->display = dpy;
  cookie->extension = event.extension;
  cookie->evtype = event.evtype;
  cookie->data = nullptr;
  return True;
}

// XInput answers only a client that has announced its version first.
bool Speaks21(Display *dpy, int opcode) {
  LockDisplay(dpy);
  xXIQueryVersionReq *req = nullptr;
  GetReq(XIQueryVersion, req);
  req->reqType = static_cast<CARD8>(opcode);
  req->ReqType = X_XIQueryVersion;
  req->major_version = 2;
  req->minor_version = 2;
  xXIQueryVersionReply rep{};
  const bool answered = _XReply(dpy, reinterpret_cast<xReply *>(&rep), 0, xTrue) != 0;
  UnlockDisplay(dpy);
  SyncHandle();
  return answered && (rep.major_version > 2 || (rep.major_version == 2 && rep.minor_version >= 1));
}

void SelectRawMotion(Display *dpy, int opcode, Window root) {
  std::array<unsigned char, 4> bits{};  // one word: XI_RawMotion is 17
  bits[XI_RawMotion >> 3] = static_cast<unsigned char>(1u << (XI_RawMotion & 7));
  LockDisplay(dpy);
  xXISelectEventsReq *req = nullptr;
  GetReq(XISelectEvents, req);
  req->reqType = static_cast<CARD8>(opcode);
  req->ReqType = X_XISelectEvents;
  req->win = static_cast<CARD32>(root);
  req->num_masks = 1;
  xXIEventMask mask{XIAllMasterDevices, static_cast<uint16_t>(bits.size() / 4)};
  req->length += static_cast<CARD16>((sizeof mask + bits.size()) / 4);
  Data(dpy, reinterpret_cast<const char *>(&mask), sizeof mask);
  Data(dpy, reinterpret_cast<const char *>(bits.data()), static_cast<long>(bits.size()));
  UnlockDisplay(dpy);
  SyncHandle();
}

}  // namespace

RawMotion::RawMotion(XConnection &x) {
  Display *d = x.Get();
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error) || !Speaks21(d, opcode)) return;
  XESetWireToEventCookie(d, opcode, TakeCookie);
  SelectRawMotion(d, opcode, x.Root());
  m_opcode = opcode;
}

bool RawMotion::Is(const XEvent &e) const {
  return m_opcode != 0 && e.type == GenericEvent && e.xcookie.extension == m_opcode && e.xcookie.evtype == XI_RawMotion;
}

}  // namespace pm::x11
