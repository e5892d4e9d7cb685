// SPDX-License-Identifier: MIT
// portal_latency_probe ROUNDS: the time from a pointer move to the view
// showing the pixels at the new place, on the GNOME Wayland session of
// tests/desktops/gnome_wayland.sh with Zoomlet already showing the
// portal's stream over wl_pattern's native window (bench/portal_latency.sh
// sets that up). Each round moves the pointer, as a person's mouse does,
// through mutter's RemoteDesktop interface, to a random place over the
// pattern, then reads two of the view's cells (its first and its last)
// back from Zoomlet's window until both show that place's pixels. Prints
// one line a round, the milliseconds, and then the median, the 90th
// percentile and the largest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *kMutter = "org.gnome.Mutter.RemoteDesktop";

unsigned long Pattern(int x, int y) {
  return static_cast<unsigned long>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4));
}

std::optional<Window> FindZoomlet(Display *d, Window w) {
  char *name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool found = std::string(name) == "Zoomlet";
    XFree(name);
    XWindowAttributes a;
    if (found && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> out;
  for (unsigned i = 0; i < count && !out; ++i) out = FindZoomlet(d, children[i]);
  if (children) XFree(children);
  return out;
}

unsigned long PixelAt(Display *d, Window w, int x, int y) {
  XImage *image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

class Pointer {
 public:
  bool Open() {
    if (sd_bus_open_user(&m_bus) < 0) return false;
    sd_bus_message *reply = nullptr;
    if (sd_bus_call_method(m_bus, kMutter, "/org/gnome/Mutter/RemoteDesktop", kMutter, "CreateSession", nullptr, &reply,
                           "") < 0) {
      return false;
    }
    const char *path = nullptr;
    sd_bus_message_read(reply, "o", &path);
    m_session = path ? path : "";
    sd_bus_message_unref(reply);
    // Into the top-left corner (as remote_input's "to" goes there).
    if (!Call("Start", "") || !Move(0, -100000)) return false;
    for (int step = 0; step < 40; ++step) {
      if (!Move(-500, 0)) return false;
    }
    return true;
  }
  bool MoveTo(int x, int y) {
    const bool ok = Move(x - m_x, y - m_y);
    m_x = x;
    m_y = y;
    return ok;
  }

 private:
  bool Move(double dx, double dy) { return Call("NotifyPointerMotionRelative", "dd", dx, dy); }
  template <typename... T>
  bool Call(const char *member, const char *types, T... args) {
    const std::string iface = std::string(kMutter) + ".Session";
    return sd_bus_call_method(m_bus, kMutter, m_session.c_str(), iface.c_str(), member, nullptr, nullptr, types,
                              args...) >= 0;
  }
  sd_bus *m_bus = nullptr;
  std::string m_session;
  int m_x = 0, m_y = 0;
};

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  Display *d = XOpenDisplay(nullptr);
  if (!d) return std::fprintf(stderr, "portal_latency_probe: no X display\n"), 1;
  const auto zoomlet = FindZoomlet(d, XDefaultRootWindow(d));
  if (!zoomlet) return std::fprintf(stderr, "portal_latency_probe: no Zoomlet window\n"), 1;
  Pointer pointer;
  if (!pointer.Open()) return std::fprintf(stderr, "portal_latency_probe: no RemoteDesktop session\n"), 1;
  // The view of the default settings: 16 x 16 cells of 7 pixels (a grid
  // line and 6), inside a 4-pixel border; a cell's middle pixel shows it.
  const auto cell = [&](int column, int row) { return PixelAt(d, *zoomlet, 4 + column * 7 + 3, 4 + row * 7 + 3); };
  std::mt19937 random(30);
  std::uniform_int_distribution<int> xs(200, 1100), ys(50, 600);
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const int x = xs(random), y = ys(random);
    const auto start = Clock::now();
    if (!pointer.MoveTo(x, y)) return std::fprintf(stderr, "portal_latency_probe: the move failed\n"), 1;
    bool shown = false;
    while (Clock::now() - start < std::chrono::seconds(2)) {
      if (cell(0, 0) == Pattern(x, y) && cell(15, 15) == Pattern(x + 15, y + 15)) {
        shown = true;
        break;
      }
    }
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%s %.1f\n", shown ? "shown" : "never", took);
    if (shown) ms.push_back(took);
    // The pointer rests a while, as between a person's moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + i % 7 * 20));
  }
  if (ms.empty()) return std::fprintf(stderr, "portal_latency_probe: the view never followed\n"), 1;
  std::sort(ms.begin(), ms.end());
  std::printf("rounds %zu of %d: median %.1f ms, 90th percentile %.1f ms, largest %.1f ms\n", ms.size(), rounds,
              ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
  return ms.size() == static_cast<std::size_t>(rounds) ? 0 : 1;
}
