// SPDX-License-Identifier: MIT
// The table of resources an executable carries.
//
// pm_add_resources (cmake/PmResources.cmake) has pmrc turn resource files
// into a C++ source that defines this table under a fixed name, exported
// from the executable; the runtime finds module 0's table by that name in
// the main program, the way ELF finds any export.
#pragma once

#include "os2def.h"

extern "C" {

struct PmResource {
  USHORT type;
  USHORT id;
  ULONG size;
  const BYTE *data;  // null when size is 0
};

struct PmResourceTable {
  ULONG version;
  ULONG count;
  const PmResource *resources;
};

}  // extern "C"

namespace pm::resource {

// Raised whenever the layout above changes, so a stale table is ignored.
inline constexpr ULONG kResourceTableVersion = 1;
inline constexpr const char *kResourceTableSymbol = "pm_resource_table";

}  // namespace pm::resource
