// SPDX-License-Identifier: MIT
#include "core/resource/FindResource.h"

#include <dlfcn.h>

#include <memory>

namespace pm::resource {
namespace {

// Lets unique_ptr drop the dlopen reference on each return path; it is not invoked for a null
// handle.
struct DlClose {
  void operator()(void *handle) const { dlclose(handle); }
};

}  // namespace

const PmResourceTable *ExecutableResourceTable() {
  // The main program stays loaded for the life of the process, so its table
  // outlives the handle.
  std::unique_ptr<void, DlClose> self(dlopen(nullptr, RTLD_LAZY));
  if (!self) return nullptr;
  const auto *table = static_cast<const PmResourceTable *>(dlsym(self.get(), kResourceTableSymbol));
  // The version is compared before the other fields are used, since another layout could place
  // them elsewhere.
  if (table == nullptr || table->version != kResourceTableVersion) return nullptr;
  return table;
}

ResourceBytes FindInTable(const PmResourceTable &table, USHORT type, USHORT id) {
  if (table.resources == nullptr) return {};
  // The first entry with both keys wins, so a later duplicate is never reached.
  for (const PmResource &r : std::span(table.resources, table.count)) {
    if (r.type != type || r.id != id) continue;
    // Keeps a null pointer from being paired with a nonzero size.
    if (r.data == nullptr) return {};
    return {r.data, r.size};
  }
  return {};
}

ResourceBytes FindResource(HMODULE module, USHORT type, USHORT id) {
  // Another module's id must not match one of the executable's resources.
  if (module != NULLHANDLE) return {};
  const PmResourceTable *table = ExecutableResourceTable();
  return table == nullptr ? ResourceBytes{} : FindInTable(*table, type, id);
}

}  // namespace pm::resource
