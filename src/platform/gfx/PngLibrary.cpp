// SPDX-License-Identifier: MIT
#include "gfx/PngLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <string>

#include "gfx/Png.h"

namespace pm {

namespace {

struct LibraryCloser {
  void operator()(void *handle) const { dlclose(handle); }
};

PngLibrary Resolve(void *handle, const std::string &soname) {
  PngLibrary lib{};
  // dlsym's void * becomes each function's own type.
#define PM_PNG_RESOLVE(name)                                                    \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "png_" #name)); \
  if (!lib.name) throw PngError(soname + ": has no png_" #name);
  PM_PNG_FUNCTIONS(PM_PNG_RESOLVE)
#undef PM_PNG_RESOLVE
  return lib;
}

// The library this runtime was built against.
std::string Soname() {
  return "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." + std::to_string(PNG_LIBPNG_VER_SONUM);
}

}  // namespace

const PngLibrary &LoadPng() {
  // The process's loaded library, like the dynamic linker's own state: kept
  // until exit once it has loaded, tried again after a failure.
  static std::unique_ptr<void, LibraryCloser> handle;
  static PngLibrary lib{};
  if (handle) return lib;
  const std::string soname = Soname();
  std::unique_ptr<void, LibraryCloser> loaded(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!loaded) throw PngError(std::string("cannot load ") + dlerror());
  lib = Resolve(loaded.get(), soname);
  handle = std::move(loaded);
  return lib;
}

}  // namespace pm
