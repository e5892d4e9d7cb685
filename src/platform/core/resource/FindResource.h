// SPDX-License-Identifier: MIT
// Looking up a module's resources by type and id.
#pragma once

#include <cstdint>
#include <span>

#include "core/resource/ResourceTable.h"
#include "os2def.h"

namespace pm::resource {

using ResourceBytes = std::span<const std::uint8_t>;

// Module 0 is the executable. Empty when the module carries no such
// resource; other modules carry none yet.
ResourceBytes FindResource(HMODULE module, USHORT type, USHORT id);

// The executable's table, or null when it carries none or one of another
// layout version.
const PmResourceTable *ExecutableResourceTable();

ResourceBytes FindInTable(const PmResourceTable &table, USHORT type, USHORT id);

}  // namespace pm::resource
