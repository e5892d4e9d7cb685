// SPDX-License-Identifier: MIT
// Where the headless desktop's input comes from: a script file
// (ScriptPlayer) or a queue a test fills in memory (MemoryInput). Either
// hands out a timed series of actions, one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "display/DisplayDriver.h"

namespace pm {

// Where script errors go, one line each (without its newline).
using ErrorLines = std::function<void(const std::string &line)>;

struct ScriptAction {
  // Choose: a script's `choose`, clicked by the driver when its time comes.
  enum class Kind { Event, Pause, Shot, Choose, End };
  Kind kind = Kind::End;
  std::uint64_t delayMs = 0;  // virtual time that passes before it
  InputEvent event;           // Event, its time stamped on delivery; Choose: where the pointer is
  std::string file;           // Shot, as the script names it
  std::string labels;         // Choose: the items' labels, one space apart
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
