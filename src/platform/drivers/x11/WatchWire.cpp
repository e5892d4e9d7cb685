// SPDX-License-Identifier: MIT
#include "drivers/x11/WatchWire.h"

#include "drivers/x11/XlibProtocol.h"
#include <X11/extensions/damageproto.h>

#include <cstring>

namespace pm::x11 {

namespace {

// A damage event as it waits in Xlib's queue, inside an XEvent's room.
struct DamageEvent {
  // Code holding the XEvent reads these first four members through the union, so they keep
  // XAnyEvent's order.
  int type;
  unsigned long serial;
  Bool send_event;
  Display *display;
  XID damage;
  int x, y, width, height;  // the drawing's rectangle
};
// TakeDamage copies the whole struct into an XEvent and AsDamage copies it back out; a larger one
// would run past the union.
static_assert(sizeof(DamageEvent) <= sizeof(XEvent));

template <typename Event>
Event Header(Display *dpy, xEvent *wire) {
  Event e{};
  // The top bit marks an event sent with SendEvent: a wire type of 219 becomes type 91 here and
  // send_event True below.
  e.type = wire->u.u.type & 0x7F;
  // The wire carries only the low 16 bits of the sequence number; this call widens them and
  // updates the display's record of the last request read.
  e.serial = _XSetLastRequestRead(dpy, reinterpret_cast<xGenericReply *>(wire));
  e.send_event = (wire->u.u.type & 0x80) != 0;
  e.display = dpy;
  return e;
}

// Xlib calls this as it reads events: True keeps the event in the queue, False would drop it.
Bool TakeDamage(Display *dpy, XEvent *out, xEvent *wire) {
  xDamageNotifyEvent notify{};
  std::memcpy(&notify, wire, sizeof notify);
  DamageEvent e = Header<DamageEvent>(dpy, wire);
  e.damage = notify.damage;
  e.x = notify.area.x;
  e.y = notify.area.y;
  e.width = notify.area.width;
  e.height = notify.area.height;
  std::memcpy(out, &e, sizeof e);
  return True;
}

// Only that the selection changed matters: the watch asks who owns it.
Bool TakeSelection(Display *dpy, XEvent *out, xEvent *wire) {
  out->xany = Header<XAnyEvent>(dpy, wire);
  return True;
}

}  // namespace

std::optional<WatchWire> WatchWire::Open(Display *d) {
  int damageOpcode = 0, damageEvent = 0, damageError = 0;
  int fixesOpcode = 0, fixesEvent = 0, fixesError = 0;
  if (!XQueryExtension(d, "DAMAGE", &damageOpcode, &damageEvent, &damageError) ||
      !XQueryExtension(d, "XFIXES", &fixesOpcode, &fixesEvent, &fixesError)) {
    return std::nullopt;
  }
  // DAMAGE 1.1 leans on XFIXES, which is asked first, as its library does.
  if (!SpeaksVersion<xXFixesQueryVersionReq, xXFixesQueryVersionReply>(d, fixesOpcode, X_XFixesQueryVersion, 2, 0) ||
      !SpeaksVersion<xDamageQueryVersionReq, xDamageQueryVersionReply>(d, damageOpcode, X_DamageQueryVersion, 1, 1)) {
    return std::nullopt;
  }
  // Installed only after both version checks, so a failed Open leaves the display's converters as
  // they were. Without one, Xlib would drop these events.
  XESetWireToEvent(d, damageEvent + XDamageNotify, TakeDamage);
  XESetWireToEvent(d, fixesEvent + XFixesSelectionNotify, TakeSelection);
  return WatchWire(d, damageOpcode, damageEvent, fixesOpcode, fixesEvent);
}

XID WatchWire::CreateDamage(Drawable drawable) const {
  Display *dpy = m_d;
  LockDisplay(dpy);
  xDamageCreateReq *req = nullptr;
  // GetReq and SyncHandle use a variable named dpy, hence the local. GetReq also writes
  // X_DamageCreate into reqType, so the extension's major opcode must overwrite it.
  GetReq(DamageCreate, req);
  req->reqType = static_cast<CARD8>(m_damageOpcode);
  req->damageReqType = X_DamageCreate;
  // The client picks the id, so no reply is needed; a refusal comes as an X error, not through the
  // returned value.
  const XID damage = XAllocID(dpy);
  req->damage = static_cast<CARD32>(damage);
  req->drawable = static_cast<CARD32>(drawable);
  req->level = XDamageReportRawRectangles;
  UnlockDisplay(dpy);
  SyncHandle();
  return damage;
}

void WatchWire::DestroyDamage(XID damage) const {
  Display *dpy = m_d;
  LockDisplay(dpy);
  xDamageDestroyReq *req = nullptr;
  GetReq(DamageDestroy, req);
  req->reqType = static_cast<CARD8>(m_damageOpcode);
  req->damageReqType = X_DamageDestroy;
  req->damage = static_cast<CARD32>(damage);
  UnlockDisplay(dpy);
  SyncHandle();
}

void WatchWire::SelectSelectionInput(Window window, Atom selection) const {
  Display *dpy = m_d;
  LockDisplay(dpy);
  xXFixesSelectSelectionInputReq *req = nullptr;
  GetReq(XFixesSelectSelectionInput, req);
  req->reqType = static_cast<CARD8>(m_fixesOpcode);
  req->xfixesReqType = X_XFixesSelectSelectionInput;
  req->window = static_cast<CARD32>(window);
  req->selection = static_cast<CARD32>(selection);
  req->eventMask =
      XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask | XFixesSelectionClientCloseNotifyMask;
  UnlockDisplay(dpy);
  SyncHandle();
}

bool WatchWire::IsDamage(const XEvent &e) const { return e.type == m_damageEvent + XDamageNotify; }

std::optional<WatchWire::Damaged> WatchWire::AsDamage(const XEvent &e) const {
  // The bytes past the common header have this layout only in an event TakeDamage wrote, so the
  // type is tested first.
  if (!IsDamage(e)) return std::nullopt;
  DamageEvent d{};
  std::memcpy(&d, &e, sizeof d);
  return Damaged{d.damage, {d.x, d.y, d.width, d.height}};
}

bool WatchWire::IsSelectionNotify(const XEvent &e) const { return e.type == m_fixesEvent + XFixesSelectionNotify; }

}  // namespace pm::x11
