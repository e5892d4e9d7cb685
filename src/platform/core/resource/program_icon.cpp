/*
 * Looks up an RT_POINTER resource and decodes it, returning the default icon whenever decoding
 * gives an error instead of an icon.
 */
#include "core/resource/program_icon.h"

#include "core/resource/default_icon.h"
#include "core/resource/find_resource.h"
#include "core/resource/icon_format.h"
#include "pmres.h"

namespace pm::resource {

Icon ProgramIcon(HMODULE module, USHORT id) {
  auto decoded = DecodeIcon(FindResource(module, RT_POINTER, id));
  if (const Icon *icon = std::get_if<Icon>(&decoded)) return *icon;
  return DefaultIcon();
}

}  // namespace pm::resource
