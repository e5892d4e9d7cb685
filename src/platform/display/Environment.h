// SPDX-License-Identifier: MIT
// How drivers read their settings: through a lookup function, the process
// environment in the runtime and a table in tests. An empty variable counts
// as unset.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pm {

using EnvLookup = std::function<std::optional<std::string>(const char *name)>;

EnvLookup ProcessEnvironment();

}  // namespace pm
