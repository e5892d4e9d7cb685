#include "drivers/x11/Monitors.h"

#include <dlfcn.h>

namespace pm::x11 {

namespace {

// libXrandr's monitor record (Xrandr.h, RandR 1.5), whose header this
// build does not need.
struct MonitorInfo {
  Atom name;
  Bool primary;
  Bool automatic;
  int noutput;
  int x;
  int y;
  int width;
  int height;
  int mwidth;
  int mheight;
  XID *outputs;
};

using GetMonitors = MonitorInfo *(*)(Display *, Window, Bool, int *);
using FreeMonitors = void (*)(MonitorInfo *);

}  // namespace

struct MonitorList::Library {
  struct Closer {
    void operator()(void *library) const { dlclose(library); }
  };
  std::unique_ptr<void, Closer> handle;
  GetMonitors get = nullptr;
  FreeMonitors free = nullptr;
};

MonitorList::MonitorList(Display *display) : m_display(display) {}
MonitorList::~MonitorList() = default;

std::vector<XRect> MonitorList::Read() {
  if (!m_tried) {
    m_tried = true;
    auto lib = std::make_unique<Library>();
    // Kept loaded once loaded: the library hooks the closing of every
    // display it has seen, which comes after this object is gone.
    lib->handle.reset(dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (lib->handle) {
      // dlsym's void * becomes each function's own type.
      lib->get = reinterpret_cast<GetMonitors>(dlsym(lib->handle.get(), "XRRGetMonitors"));
      lib->free = reinterpret_cast<FreeMonitors>(dlsym(lib->handle.get(), "XRRFreeMonitors"));
      if (lib->get && lib->free) m_library = std::move(lib);
    }
  }
  std::vector<XRect> out;
  if (!m_library) return out;
  int count = 0;
  MonitorInfo *info = m_library->get(m_display, DefaultRootWindow(m_display), True, &count);
  if (!info) return out;
  for (int i = 0; i < count; ++i) {
    const XRect r{info[i].x, info[i].y, info[i].width, info[i].height};
    if (r.Empty()) continue;
    if (info[i].primary)
      out.insert(out.begin(), r);
    else
      out.push_back(r);
  }
  m_library->free(info);
  return out;
}

}  // namespace pm::x11
