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
#include "input_events.h"

namespace headless_test {

inline pm::EnvLookup Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char *name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

// "down 1 at 3,4 @20": with the surfaces' numbers and the virtual time,
// which the headless desktop makes repeatable.
inline std::string Describe(const pm::InputEvent &e) {
  return test_support::Describe(e, test_support::EventDetail::Headless);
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
