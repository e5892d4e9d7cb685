// SPDX-License-Identifier: MIT
#include "display/Environment.h"

#include <cstdlib>

namespace pm {

EnvLookup ProcessEnvironment() {
  return [](const char *name) -> std::optional<std::string> {
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    // Copied at once, because a later change to the environment may overwrite the storage getenv
    // returns.
    return std::string(value);
  };
}

}  // namespace pm
