// SPDX-License-Identifier: MIT
// One line of a headless input script, parsed. Pure: no clock, no files.
//
// The verbs, one a line, screen coordinates with the origin lower-left:
//   move X Y        press B        release B        click B       dblclick B
//   drag X Y        key NAME       wait MS          shot FILE.png close
//   choose LABEL...
// B is 1, 2 or 3; NAME is a key as KeyChord.h spells it (any case), its
// character a letter or a digit. LABEL... names menu items by their labels,
// one after another, as they are found in the open menus (`choose
// Magnification 5x`). Blank lines and lines starting with # are
// skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/KeyChord.h"
#include "os2def.h"

namespace pm {

enum class ScriptVerb { Move, Press, Release, Click, DoubleClick, Drag, Key, Wait, Shot, Close, Choose };

struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::Close;
  POINTL pt{0, 0};       // Move, Drag
  int button = 0;        // Press, Release, Click, DoubleClick
  KeyChord key;          // Key
  std::uint64_t ms = 0;  // Wait
  std::string file;      // Shot
  std::string labels;    // Choose: its words, one space apart
};

// A command, an error, or neither (a blank line or a comment).
struct ScriptLine {
  std::optional<ScriptCommand> command;
  std::string error;
};

ScriptLine ParseScriptLine(std::string_view text);

}  // namespace pm
