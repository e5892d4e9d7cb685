// SPDX-License-Identifier: MIT
// Where the headless desktop's input comes from: a script file
// (ScriptPlayer) or a queue a test fills in memory (MemoryInput). Either
// hands out a timed series of actions, one at a time.
#pragma once

#include <cstdint>
#include <string>

#include "display/DisplayDriver.h"

namespace pm {

struct ScriptAction {
  enum class Kind { Event, Pause, Shot, End };
  Kind kind = Kind::End;
  std::uint64_t delayMs = 0;  // virtual time that passes before it
  InputEvent event;           // Event; its time is stamped on delivery
  std::string file;           // Shot, as the script names it
  int line = 0;               // the script line it came from
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next action; End when there is nothing (more).
  virtual ScriptAction Next() = 0;
  // An action from `line` could not be carried out.
  virtual void Fail(int line, const std::string &message) = 0;
};

}  // namespace pm
