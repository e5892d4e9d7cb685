// SPDX-License-Identifier: MIT
// Xlib's interface for writing requests and taking answers (Xlibint.h), as
// X's extension libraries use it, for the extensions this driver speaks
// itself. Include it in a source file only: its macros cast in C's way and
// name the display `dpy`, so the warnings they raise are off for the rest
// of the file, and its BOOL is not the platform's.
#pragma once

#include <X11/Xlibint.h>

#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wpedantic"

namespace pm::x11 {

// An extension answers a client by the version the client announced, so
// each is asked first. For the extensions whose version request and reply
// are laid out alike (two CARD32s each: RandR, XFIXES, DAMAGE): whether the
// server speaks at least `major`.`minor`, asking for that.
template <typename Request, typename Reply>
bool SpeaksVersion(Display *dpy, int opcode, CARD8 versionRequest, CARD32 major, CARD32 minor) {
  LockDisplay(dpy);
  auto *req = static_cast<Request *>(_XGetRequest(dpy, static_cast<CARD8>(opcode), sizeof(Request)));
  reinterpret_cast<CARD8 *>(req)[1] = versionRequest;  // the extension's own request number
  req->majorVersion = major;
  req->minorVersion = minor;
  Reply rep{};
  const bool answered = _XReply(dpy, reinterpret_cast<xReply *>(&rep), 0, xTrue) != 0;
  UnlockDisplay(dpy);
  SyncHandle();
  return answered && (rep.majorVersion > major || (rep.majorVersion == major && rep.minorVersion >= minor));
}

}  // namespace pm::x11
