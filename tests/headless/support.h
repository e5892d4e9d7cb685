// SPDX-License-Identifier: MIT
// Helpers for the headless driver's tests: a table standing in for the
// environment, and events written out as short strings so a whole session
// compares in one line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/DisplayDriver.h"
#include "display/Environment.h"

namespace headless_test {

inline pm::EnvLookup Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char *name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

// "down 1 at 3,4 @20": kind, button or key, pointer, virtual time.
inline std::string Describe(const pm::InputEvent &e) {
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
      what = "key " + e.key;
      break;
    case pm::InputKind::CloseRequest:
      what = "close";
      break;
    case pm::InputKind::Moved:
      what = "moved " + std::to_string(e.surface) + " to " + std::to_string(e.at.x) + "," + std::to_string(e.at.y);
      break;
    case pm::InputKind::Focused:
      what = "focused " + std::to_string(e.surface);
      break;
    case pm::InputKind::EndOfInput:
      what = "end";
      break;
    case pm::InputKind::Choose:
      what = "choose " + e.key;
      break;
  }
  return what + " at " + std::to_string(e.pt.x) + "," + std::to_string(e.pt.y) + " @" + std::to_string(e.timeMs);
}

// Every event up to and including the first EndOfInput (at most `limit`).
inline std::vector<std::string> Session(pm::DisplayDriver &driver, std::size_t limit = 200) {
  std::vector<std::string> out;
  while (out.size() < limit) {
    const auto e = driver.WaitEvent(std::nullopt);
    if (!e) {
      out.push_back("nothing");
      continue;
    }
    out.push_back(Describe(*e));
    if (e->kind == pm::InputKind::EndOfInput) break;
  }
  return out;
}

}  // namespace headless_test
