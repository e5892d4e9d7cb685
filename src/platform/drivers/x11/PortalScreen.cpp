// SPDX-License-Identifier: MIT
#include "drivers/x11/PortalScreen.h"

#include <dlfcn.h>

#include <algorithm>
#include <string_view>

namespace pm::x11 {

namespace {

// Loads the screen-cast plugin at run time and turns its C function table into pixels, pointer
// places and change answers. Open finds the plugin beside this library, checks its version and
// keeps the table with one source, which the later calls go through and the destructor closes.
// Pixels go either straight into a caller's surface or into a pair of buffers that Changed swaps,
// so that each read is compared with the one before it.
constexpr std::string_view kPlugin = "libpm-portal.so";

// The folder of the library this code is in (libpm), where its plugin lies.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void *>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string_view path = info.dli_fname;
  const auto slash = path.rfind('/');
  // "/usr/lib/libpm.so" gives "/usr/lib"; a bare name gives ".", so the path built from it still
  // has a slash and dlopen does not search the system's library folders.
  return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash));
}

bool Inside(const std::span<const XRect> rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(),
                     [&](const XRect &r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; });
}

}  // namespace

std::unique_ptr<PortalScreen> PortalScreen::Open(int rootWidth, int rootHeight, std::string &why) {
  const std::string path = OwnFolder() + "/" + std::string(kPlugin);
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    why = "this Zoomlet has no ScreenCast plugin (" + std::string(kPlugin) + ")";
    return nullptr;
  }
  const auto entry = reinterpret_cast<PmScreenSourceEntry>(dlsym(library, PM_SCREEN_SOURCE_ENTRY));
  const PmScreenSourceApi *api = entry ? entry() : nullptr;
  // The version is compared before any other entry of the table is used, since its layout is known
  // for that version alone. A missing entry point, another version and a failed open all end in
  // the branch below.
  PmScreenSource *source = api && api->version == PM_SCREEN_SOURCE_VERSION ? api->open(rootWidth, rootHeight) : nullptr;
  if (!source) {
    dlclose(library);
    why = "the ScreenCast plugin (" + std::string(kPlugin) + ") cannot be used";
    return nullptr;
  }
  return std::unique_ptr<PortalScreen>(new PortalScreen(api, source));
}

PortalScreen::~PortalScreen() {
  m_api->close(m_source);
  // The plugin's threads (PipeWire's) are gone with its source; its code
  // stays loaded, as libraries loaded for good do.
}

std::optional<std::string> PortalScreen::Ended() const {
  const PmSourceState state = m_api->state(m_source);
  if (state == PM_SOURCE_ASKING || state == PM_SOURCE_STREAMING) return std::nullopt;
  std::string why = m_api->problem(m_source);
  if (state == PM_SOURCE_REFUSED) why += ": start Zoomlet again and choose Share to magnify the whole screen";
  if (state == PM_SOURCE_ABSENT) {
    why += ": a desktop's own ScreenCast portal (xdg-desktop-portal-gnome, -kde) magnifies the whole screen";
  }
  return why;
}

std::optional<XPos> PortalScreen::Pointer() const {
  std::int32_t x = 0, y = 0;
  if (!Streaming() || m_api->pointer(m_source, &x, &y) == 0) return std::nullopt;
  return XPos{x, y};
}

void PortalScreen::Read(const XRect &block, Surface &out) const {
  // Sized before the read, because the plugin writes width times height pixels into out.Data();
  // negative sides become 0 and end as an empty surface.
  out.Resize(std::max(block.width, 0), std::max(block.height, 0));
  if (out.Empty()) return;
  m_api->read(m_source, block.x, block.y, block.width, block.height, out.Data());
}

bool PortalScreen::Changed(const XRect &watched, std::span<const XRect> ours) {
  if (watched.Empty()) {
    // Forgetting the block makes the next one that is not empty count as changed.
    m_shot = {};
    return false;
  }
  m_now.resize(static_cast<std::size_t>(watched.width) * static_cast<std::size_t>(watched.height));
  m_api->read(m_source, watched.x, watched.y, watched.width, watched.height, m_now.data());
  // Another place or size is a change by itself. It also keeps the loop off m_last unless both
  // buffers hold the same number of pixels.
  bool changed = !(watched == m_shot);
  for (int y = 0; y < watched.height && !changed; ++y) {
    for (int x = 0; x < watched.width && !changed; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(watched.width) + std::size_t(x);
      changed = m_now[i] != m_last[i] && !Inside(ours, watched.x + x, watched.y + y);
    }
  }
  // Swapped even when nothing counted, so that a difference inside our own windows becomes part of
  // the next comparison's base.
  std::swap(m_now, m_last);
  m_shot = watched;
  return changed;
}

}  // namespace pm::x11
