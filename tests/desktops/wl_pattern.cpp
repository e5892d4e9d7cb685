// SPDX-License-Identifier: MIT
// wl_pattern: a native Wayland window (xdg-shell, shared memory) that asks
// to be maximized and paints the tests' pattern (support.h's Pattern) from
// its own top-left corner, so that on a monitor it fills, each pixel tells
// its place on the screen. Prints "shown WxH" once the compositor has its
// first picture, then keeps the window until killed.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

// Red holds the low byte of x, green the low byte of y, and blue the bits above them: x's in the
// low nibble, y's in the high one. So (300, 520) gives 0x2C0821. Colours stay distinct while both
// coordinates are below 4096.
std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4));
}

// The state shared by all callbacks: each listener gets its address as `data`, so it must outlive
// the event loop. Width and height stay 0 until the compositor names a size.
struct App {
  wl_compositor *compositor = nullptr;
  wl_shm *shm = nullptr;
  wl_seat *seat = nullptr;
  wl_surface *cursor = nullptr;
  xdg_wm_base *wm = nullptr;
  wl_surface *surface = nullptr;
  int width = 0, height = 0;
  bool configured = false;
  bool closed = false;
};

// Runs once per advertised global, during main's first roundtrip. An interface that never matches
// leaves its pointer null, which main tests afterwards.
void Global(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t) {
  auto *app = static_cast<App *>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    app->compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    app->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    // Version 1 limits the pointer to the five events kPointer handles; later versions add more,
    // whose null handlers would abort the client.
    app->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    app->wm = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
void GlobalRemove(void *, wl_registry *, std::uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

// A client that leaves pings unanswered may be treated as hung.
void Ping(void *, xdg_wm_base *wm, std::uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWm{Ping};

void SurfaceConfigure(void *data, xdg_surface *surface, std::uint32_t serial) {
  // The acknowledgement has to come before the commit that answers this configure. The toplevel's
  // size event precedes this one, so the size is already stored when `configured` turns true.
  xdg_surface_ack_configure(surface, serial);
  static_cast<App *>(data)->configured = true;
}
const xdg_surface_listener kSurface{SurfaceConfigure};

void ToplevelConfigure(void *data, xdg_toplevel *, std::int32_t width, std::int32_t height, wl_array *) {
  auto *app = static_cast<App *>(data);
  // Zero means the client may choose its size; the last real size is then kept.
  if (width > 0 && height > 0) {
    app->width = width;
    app->height = height;
  }
}
void ToplevelClose(void *data, xdg_toplevel *) { static_cast<App *>(data)->closed = true; }
const xdg_toplevel_listener kToplevel = [] {
  xdg_toplevel_listener l{};
  l.configure = ToplevelConfigure;
  l.close = ToplevelClose;
  return l;
}();

// A buffer of `width` by `height` pixels of `colour`, or of the pattern.
wl_buffer *Buffer(App &app, int width, int height, bool pattern, std::uint32_t colour = 0) {
  const int stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("wl_pattern", MFD_CLOEXEC);
  // A new memfd is empty, and writing to a mapping past its end would raise SIGBUS, so it gets its
  // full size first.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) < 0) return nullptr;
  void *map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  auto *pixels = static_cast<std::uint32_t *>(map);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = pattern ? Pattern(x, y) : colour;
  }
  munmap(map, size);
  wl_shm_pool *pool = wl_shm_create_pool(app.shm, fd, static_cast<std::int32_t>(size));
  // Pattern leaves the top byte zero, which as alpha would be fully transparent; XRGB ignores that
  // byte. The cursor's colour carries its own alpha.
  wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride,
                                                pattern ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive, so the pool and the descriptor can go at once.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

// A pointer of its own over the window, as every program sets one: a
// small white square.
void Enter(void *data, wl_pointer *pointer, std::uint32_t serial, wl_surface *, wl_fixed_t, wl_fixed_t) {
  auto *app = static_cast<App *>(data);
  // The cursor surface is built on the first entry and reused, but it must be set again on each
  // entry, with that entry's serial.
  if (!app->cursor) {
    app->cursor = wl_compositor_create_surface(app->compositor);
    wl_surface_attach(app->cursor, Buffer(*app, 8, 8, false, 0xFFFFFFFF), 0, 0);
    wl_surface_damage(app->cursor, 0, 0, 8, 8);
    wl_surface_commit(app->cursor);
  }
  wl_pointer_set_cursor(pointer, serial, app->cursor, 0, 0);
}
// The empty handlers are needed: libwayland aborts when an event arrives for a null one.
void Leave(void *, wl_pointer *, std::uint32_t, wl_surface *) {}
void Motion(void *, wl_pointer *, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void ButtonEvent(void *, wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void Axis(void *, wl_pointer *, std::uint32_t, std::uint32_t, wl_fixed_t) {}
const wl_pointer_listener kPointer = [] {
  wl_pointer_listener l{};
  l.enter = Enter;
  l.leave = Leave;
  l.motion = Motion;
  l.button = ButtonEvent;
  l.axis = Axis;
  return l;
}();

// Attach and damage are only pending until the commit applies them together. Returns false when no
// buffer could be made.
bool Paint(App &app) {
  wl_buffer *buffer = Buffer(app, app.width, app.height, true);
  if (!buffer) return false;
  wl_surface_attach(app.surface, buffer, 0, 0);
  wl_surface_damage(app.surface, 0, 0, app.width, app.height);
  wl_surface_commit(app.surface);
  return true;
}

}  // namespace

int main() {
  wl_display *display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wl_pattern: no Wayland display\n");
    return 1;
  }
  App app;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &app);
  wl_display_roundtrip(display);
  if (!app.compositor || !app.shm || !app.wm) {
    std::fprintf(stderr, "wl_pattern: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  xdg_wm_base_add_listener(app.wm, &kWm, &app);
  // The seat is optional: without one the window is still painted.
  if (app.seat) wl_pointer_add_listener(wl_seat_get_pointer(app.seat), &kPointer, &app);
  app.surface = wl_compositor_create_surface(app.compositor);
  xdg_surface *surface = xdg_wm_base_get_xdg_surface(app.wm, app.surface);
  xdg_surface_add_listener(surface, &kSurface, &app);
  xdg_toplevel *toplevel = xdg_surface_get_toplevel(surface);
  xdg_toplevel_add_listener(toplevel, &kToplevel, &app);
  xdg_toplevel_set_title(toplevel, "wl_pattern");
  xdg_toplevel_set_maximized(toplevel);
  // This first commit carries no buffer: xdg-shell demands an initial commit, then a configure,
  // before any content may be attached.
  wl_surface_commit(app.surface);
  int shownWidth = 0, shownHeight = 0;
  while (!app.closed && wl_display_dispatch(display) >= 0) {
    // A configure repeating the painted size, such as one for a focus change, causes no repaint.
    if (!app.configured || app.width == 0 || (app.width == shownWidth && app.height == shownHeight)) continue;
    if (!Paint(app)) return 1;
    shownWidth = app.width;
    shownHeight = app.height;
    // Once the roundtrip returns, the compositor has processed the commit, so the line below isn't
    // printed early.
    wl_display_roundtrip(display);
    std::printf("shown %dx%d\n", shownWidth, shownHeight);
    // Stdout to a pipe or file is fully buffered; unflushed, the line would not reach a waiting
    // reader.
    std::fflush(stdout);
  }
  return 0;
}
