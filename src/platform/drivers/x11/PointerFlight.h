// SPDX-License-Identifier: MIT
// The pointer query and a shared-memory get of the root sent in one flight:
// the client waits once, for both answers, instead of once for each. Xlib
// has no call for that, so the two requests are written here as its own
// extension libraries write theirs (Xlibint.h): the query's answer is taken
// by an asynchronous handler while Xlib waits for the get's.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace pm::x11 {

struct PointerAnswer {
  int rootX = 0, rootY = 0;
  bool sameScreen = false;  // false: the pointer is on another screen
  bool got = false;         // the image was filled
};

// `image` a shared-memory image (ShmCreateImage), filled from `root` at (x, y);
// `shmMajor` the MIT-SHM request code. Nullopt when the query failed.
std::optional<PointerAnswer> QueryPointerAndGet(Display *d, Window root, int shmMajor, XImage &image, int x, int y);

}  // namespace pm::x11
