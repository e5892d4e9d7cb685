// SPDX-License-Identifier: MIT
#include "core/resource/ProgramIcon.h"

#include "core/resource/DefaultIcon.h"
#include "core/resource/FindResource.h"
#include "core/resource/IconFormat.h"
#include "pmres.h"

namespace pm::resource {

Icon ProgramIcon(HMODULE module, USHORT id) {
  auto decoded = DecodeIcon(FindResource(module, RT_POINTER, id));
  // A missing resource and a malformed one both arrive here as an IconError, so neither is told
  // apart for the caller.
  if (const Icon *icon = std::get_if<Icon>(&decoded)) return *icon;
  return DefaultIcon();
}

}  // namespace pm::resource
