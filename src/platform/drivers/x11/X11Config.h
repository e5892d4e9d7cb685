// SPDX-License-Identifier: MIT
// The x11 display's settings, read from the environment:
//
//   DISPLAY        the X server (required)
//   PM_X11_NOSHM   1: move pixels with plain image requests even where the
//                  server has MIT-SHM (for tests, and remote displays that
//                  claim MIT-SHM); 0 or unset: shared memory where it works
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/Environment.h"

namespace pm::x11 {

struct X11Config {
  std::string display;
  bool noShm = false;
  std::optional<std::string> gdkScale;  // GDK_SCALE
  // How long after its last answer about the pointer the driver asks again,
  // for warps that make no raw motion (with XInput2), or for every move
  // outside our windows (without). Not a setting of the environment.
  std::uint64_t pointerFallbackMs = 250;

  // Throws DisplayError naming the setting that cannot be used.
  static X11Config FromEnvironment(const EnvLookup &env);
};

// The server a display name reaches, one spelling for each: ":0", ":0.0",
// ":00", "unix:0" and "unix/:0" are all ":0" (the screen is not part of it,
// the number is a number, and "unix" is the local socket an empty host
// means too). Other hosts stay as written, in lower case and without a
// protocol: "localhost:10" may be a forwarded server, not ":10".
std::string ServerName(const std::string &display);

}  // namespace pm::x11
