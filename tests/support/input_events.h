// SPDX-License-Identifier: MIT
// Input events written out as short strings, so a whole session compares
// in one line: "down 1 at 3,4", with " @20" for the virtual time.
#pragma once

#include <string>
#include <vector>

#include "display/DisplayDriver.h"

namespace test_support {

// What any display reports alike, or that and what only the headless
// desktop makes repeatable: the surfaces' numbers and the virtual time.
enum class EventDetail { Portable, Headless };

inline std::string Describe(const pm::InputEvent &e, EventDetail detail = EventDetail::Portable) {
  const bool headless = detail == EventDetail::Headless;
  const std::string surface = headless ? " " + std::to_string(e.surface) : "";
  std::string what;
  switch (e.kind) {
    case pm::InputKind::PointerMove:
      what = "move";
      break;
    case pm::InputKind::ButtonDown:
      what = "down " + std::to_string(e.button);
      break;
    case pm::InputKind::ButtonUp:
      what = "up " + std::to_string(e.button);
      break;
    case pm::InputKind::Key:
      what = "key " + pm::KeyChordName(e.key);
      break;
    case pm::InputKind::CloseRequest:
      what = "close";
      break;
    case pm::InputKind::Moved:
      what = "moved" + surface + " to " + std::to_string(e.at.x) + "," + std::to_string(e.at.y);
      if (!headless) return what;  // where the pointer was is the server's affair
      break;
    case pm::InputKind::Focused:
      what = "focused" + surface;
      if (!headless) return what;
      break;
    case pm::InputKind::EndOfInput:
      what = "end";
      break;
    case pm::InputKind::ScreenChanged:
      what = "changed " + std::to_string(e.area.xLeft) + "," + std::to_string(e.area.yBottom) + " to " +
             std::to_string(e.area.xRight) + "," + std::to_string(e.area.yTop);
      break;
    case pm::InputKind::Dismissed:
      what = "dismissed" + surface;
      if (!headless) return what;
      break;
  }
  what += " at " + std::to_string(e.pt.x) + "," + std::to_string(e.pt.y);
  return headless ? what + " @" + std::to_string(e.timeMs) : what;
}

inline std::vector<std::string> Describe(const std::vector<pm::InputEvent> &events,
                                         EventDetail detail = EventDetail::Portable) {
  std::vector<std::string> out;
  for (const pm::InputEvent &e : events) out.push_back(Describe(e, detail));
  return out;
}

}  // namespace test_support
