// SPDX-License-Identifier: MIT
// Turns the input script into a timed series of actions for the headless
// driver: input events, pauses and screenshots, one script line at a time.
//
// Virtual time, which only the script moves:
//   - every generated event comes kScriptStepMs after the one before it;
//   - `wait MS` is a pause of MS;
//   - `click B` is press, release, then a rest of kClickRestMs, so that two
//     clicks in a row never make a double click; `dblclick B` is press,
//     release, press, release a step apart each, then the same rest;
//   - `drag X Y` presses button 1 at the pointer, moves to X Y in up to
//     kDragSteps even steps, and releases there;
//   - `shot` takes no time; `close` is one event; `choose` is one step, at
//     whose time the driver makes all its clicks (MenuChoice).
// Pointer targets are clamped to the screen, as a real pointer is. When the
// script ends, or there is none, or a line is malformed (reported on the
// error stream as FILE:LINE: message), one CloseRequest follows and then
// End forever.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "display/DisplayDriver.h"
#include "drivers/headless/InputSource.h"
#include "drivers/headless/LineReader.h"
#include "drivers/headless/ScriptParser.h"

namespace pm {

inline constexpr std::uint64_t kScriptStepMs = 10;
inline constexpr std::uint64_t kClickRestMs = 1000;
inline constexpr int kDragSteps = 8;

class ScriptPlayer final : public InputSource {
 public:
  // Without a reader the session only closes. `name` labels error messages.
  ScriptPlayer(std::optional<LineReader> reader, std::string name, const RECTL &screen, POINTL pointer,
               ErrorLines errors);

  // Reads the script only when nothing is queued.
  ScriptAction Next() override;
  // Reports a failure at `line` and ends the session.
  void Fail(int line, const std::string &message) override;

 private:
  void ReadLine();
  void Plan(const ScriptCommand &command, int line);
  void QueueEvent(InputKind kind, int button, int line, const KeyChord &key = {});
  void QueuePause(std::uint64_t ms, int line);
  void Finish();
  POINTL Clamp(POINTL pt) const;

  std::optional<LineReader> m_reader;
  std::string m_name;
  RECTL m_screen;
  POINTL m_pointer;  // where the pointer is after everything queued
  ErrorLines m_errors;
  std::deque<ScriptAction> m_queue;
  bool m_finished = false;
};

}  // namespace pm
