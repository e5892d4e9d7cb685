// SPDX-License-Identifier: MIT
// A registered window class: the procedure new windows start with, the
// class style and how many bytes of window words each window gets.
#pragma once

#include <string>

#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  USHORT cbWindowData = 0;
  // What its windows are to the display when they are top-levels.
  TopLevelKind topLevelKind = TopLevelKind::Frame;
};

}  // namespace pm
