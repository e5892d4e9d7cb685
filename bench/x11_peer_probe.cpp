// SPDX-License-Identifier: MIT
// The measuring hand of bench/x11_vs_xzoom.sh, on the X server in DISPLAY:
//
//   pattern                       the root shows the tests' picture (no two neighbours alike)
//   move-latency N X Y            pointer moves, alternating between two places, each at a random
//                                 time (0 to 100 ms) after the last one showed, so no trial is
//                                 tied to the view's last frame; the time until the pixel at
//                                 X's (X, Y) shows the pixel under the pointer
//   change-latency N SX SY X Y    another client's 4 x 4 window at (SX, SY) changes colour, at a
//                                 random time as the moves do; the time until the pixel at (X, Y)
//                                 shows it
//   find CLASS SECONDS            waits for a shown window whose WM_CLASS name (or the first word
//                                 of its WM_NAME) is CLASS and prints its id
//   glide SECONDS HZ WINDOW       the pointer moves a pixel at a time, HZ times a second (a fast
//                                 mouse reports 1000); counts the updates of WINDOW (an id from
//                                 find, or none) meanwhile, one for each drawing request the
//                                 server reports
//   bare W H M GRID SECONDS       the practical limit: shared-memory get of a W x H block of the
//                                 root, nearest stretch by M (with the white grid when GRID is 1,
//                                 written with the stretch, the view then M * W - 1 wide), shared-
//                                 memory put into a window; one round trip an update, the get
//   follow W H M GRID SECONDS     the same for a magnifier that follows the pointer: each burst of
//                                 XInput2 raw motion wakes it, one query finds the pointer, and the
//                                 block there is got, stretched and put (WM_CLASS "bare", so find
//                                 and glide can count its updates)
//   paced W H M GRID SECONDS      follow at the display's pace: after each update the socket rests
//                                 unread for a refresh (16 ms), as Zoomlet's does
//   start X Y PX PY -- PROGRAM... runs PROGRAM and times it from the exec until the pixel at X's
//                                 (X, Y) shows the one at (PX, PY) and the pixel 15 enlarged pixels
//                                 right and down of it (factor 7) the one 15 right and down of
//                                 (PX, PY): its first correct view; then ends it (SIGTERM)
//   key SYM COUNT                 presses a key COUNT times (to set a peer's options)
//   move X Y                      the pointer to (X, Y)
// Times are printed in microseconds, one line each; counts as "count N".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4));
}

std::uint32_t PixelAt(Display *d, int x, int y) {
  XImage *image = XGetImage(d, XDefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

// Microseconds until the pixel at (x, y) is `want`, or -1 after a second.
long WaitFor(Display *d, int x, int y, std::uint32_t want, Clock::time_point from) {
  while (Clock::now() - from < std::chrono::seconds(1)) {
    if (PixelAt(d, x, y) == want) {
      return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count());
    }
  }
  return -1;
}

void ShowPattern(Display *d) {
  const int w = XDisplayWidth(d, 0);
  const int h = XDisplayHeight(d, 0);
  const Window root = XDefaultRootWindow(d);
  const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                      static_cast<unsigned>(XDefaultDepth(d, 0)));
  XImage *image = XCreateImage(d, XDefaultVisual(d, 0), static_cast<unsigned>(XDefaultDepth(d, 0)), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h));
  image->data = data.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) XPutPixel(image, x, y, Pattern(x, y));
  }
  const GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XFreePixmap(d, pixmap);
  XSync(d, False);
}

void MoveLatency(Display *d, int n, int x, int y) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> phaseUs(0, 99'999);
  for (int i = 0; i < n; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(random)));
    const int px = 400 + (i % 2) * 37;
    const int py = 300 + (i % 2) * 23;
    const auto from = Clock::now();
    XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
    XFlush(d);
    std::printf("%ld\n", WaitFor(d, x, y, Pattern(px, py), from));
  }
}

// Polled, a short rest apart, so that the program under test finds the
// server free most of the time.
void StartLatency(Display *d, int x, int y, int px, int py, char **program) {
  constexpr int kCell = 7 * 15;
  const std::uint32_t first = Pattern(px, py), last = Pattern(px + 15, py + 15);
  const auto from = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  long us = -1;
  while (Clock::now() - from < std::chrono::seconds(5)) {
    if (PixelAt(d, x, y) == first && PixelAt(d, x + kCell, y + kCell) == last) {
      us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count());
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  std::printf("%ld\n", us);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

void ChangeLatency(Display *d, int n, int sx, int sy, int x, int y) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  const Window w = XCreateWindow(d, XDefaultRootWindow(d), sx, sy, 4, 4, 0, CopyFromParent, InputOutput, nullptr,
                                 CWOverrideRedirect, &attrs);
  XMapRaised(d, w);
  XSync(d, False);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> phaseUs(0, 99'999);
  for (int i = 0; i < n; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(random)));
    const std::uint32_t colour = i % 2 ? 0xFF0000 : 0x0000FF;
    const auto from = Clock::now();
    XSetWindowBackground(d, w, colour);
    XClearWindow(d, w);
    XFlush(d);
    std::printf("%ld\n", WaitFor(d, x, y, colour, from));
  }
  XDestroyWindow(d, w);
  XSync(d, False);
}

// xzoom sets no WM_CLASS: its WM_NAME ("xzoom x7") starts with its name.
Window FindClass(Display *d, Window w, const std::string &name) {
  bool match = false;
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint)) {
    match = hint.res_name && name == hint.res_name;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  char *title = nullptr;
  if (!match && XFetchName(d, w, &title) && title) match = std::strncmp(title, name.c_str(), name.size()) == 0;
  if (title) XFree(title);
  XWindowAttributes attrs{};
  if (match && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable) return w;
  Window root = 0;
  Window parent = 0;
  Window *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = FindClass(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

// Windows come and go while the tree is walked: an error about one that
// went is no failure.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

void Find(Display *d, const std::string &name, double seconds) {
  XSetErrorHandler(IgnoreErrors);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (const Window w = FindClass(d, XDefaultRootWindow(d), name)) {
      std::printf("%lu\n", static_cast<unsigned long>(w));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "x11_peer_probe: no window of class %s after %.0f s\n", name.c_str(), seconds);
  std::exit(1);
}

// `target` 0: the glide alone, for what it costs the server itself.
void Glide(Display *d, double seconds, int hz, Window target) {
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "x11_peer_probe: no DAMAGE\n");
    std::exit(1);
  }
  const Damage damage = target ? XDamageCreate(d, target, XDamageReportRawRectangles) : 0;
  XSync(d, False);
  const auto step = std::chrono::microseconds(hz > 0 ? 1000000 / hz : 0);
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  long moves = 0;
  long updates = 0;
  auto next = start;
  while (Clock::now() < end) {
    XTestFakeMotionEvent(d, -1, 400 + static_cast<int>(moves % 200), 300 + static_cast<int>((moves / 200) % 100),
                         CurrentTime);
    XFlush(d);
    ++moves;
    next += step;
    do {
      while (XPending(d) > 0) {
        XEvent e{};
        XNextEvent(d, &e);
        if (e.type == damageEvent + XDamageNotify && !reinterpret_cast<XDamageNotifyEvent &>(e).more) ++updates;
      }
      if (Clock::now() < next) std::this_thread::sleep_for(std::chrono::microseconds(100));
    } while (Clock::now() < next);
  }
  if (damage) XDamageDestroy(d, damage);
  std::printf("moves %ld updates %ld\n", moves, updates);
}

// A W x H block of the root and a window M times its size (less one pixel
// each way with the grid), both shared memory, and the nearest stretch from
// one to the other: each source pixel a run of M, each distinct row made
// once and copied for the rows that repeat it, the grid's column the last
// pixel of each run and its rows white whole.
class BareView {
 public:
  BareView(Display *d, int w, int h, int m, bool grid)
      : m_d(d), m_w(w), m_m(m), m_grid(grid), m_tw(w * m - (grid ? 1 : 0)), m_th(h * m - (grid ? 1 : 0)) {
    Visual *visual = XDefaultVisual(d, 0);
    const auto depth = static_cast<unsigned>(XDefaultDepth(d, 0));
    m_src =
        XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &m_in, static_cast<unsigned>(w), static_cast<unsigned>(h));
    m_dst = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &m_out, static_cast<unsigned>(m_tw),
                            static_cast<unsigned>(m_th));
    for (auto [info, image] : {std::pair{&m_in, m_src}, std::pair{&m_out, m_dst}}) {
      info->shmid =
          shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line * image->height), IPC_CREAT | 0600);
      info->shmaddr = image->data = static_cast<char *>(shmat(info->shmid, nullptr, 0));
      info->readOnly = False;
      XShmAttach(d, info);
    }
    XSync(d, False);
    shmctl(m_in.shmid, IPC_RMID, nullptr);
    shmctl(m_out.shmid, IPC_RMID, nullptr);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    m_win =
        XCreateWindow(d, XDefaultRootWindow(d), 0, XDisplayHeight(d, 0) - m_th, static_cast<unsigned>(m_tw),
                      static_cast<unsigned>(m_th), 0, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &attrs);
    std::string name = "bare";
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(d, m_win, &hint);
    XMapRaised(d, m_win);
    m_gc = XCreateGC(d, m_win, 0, nullptr);
    XSync(d, False);
  }
  ~BareView() {
    XShmDetach(m_d, &m_in);
    XShmDetach(m_d, &m_out);
    XSync(m_d, False);
    shmdt(m_in.shmaddr);
    shmdt(m_out.shmaddr);
  }
  BareView(const BareView &) = delete;
  BareView &operator=(const BareView &) = delete;

  // Gets the block at (x, y), stretches it and puts it; the next request
  // with an answer settles the put.
  void Update(int x, int y) {
    XShmGetImage(m_d, XDefaultRootWindow(m_d), m_src, x, y, AllPlanes);
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    const std::uint32_t line = m_grid ? kWhite : 0;
    const int cell = m_grid ? m_m - 1 : m_m;
    const std::uint32_t *made = nullptr;
    for (int row = 0; row < m_th; ++row) {
      auto *to = reinterpret_cast<std::uint32_t *>(m_dst->data + row * m_dst->bytes_per_line);
      const int within = row % m_m;
      if (m_grid && within == m_m - 1) {
        std::fill_n(to, m_tw, kWhite);
        made = nullptr;
        continue;
      }
      if (within != 0 && made) {
        std::memcpy(to, made, static_cast<std::size_t>(m_tw) * 4);
        continue;
      }
      const auto *from = reinterpret_cast<const std::uint32_t *>(m_src->data + (row / m_m) * m_src->bytes_per_line);
      std::uint32_t *out = to;
      for (int col = 0; col < m_w - 1; ++col) {
        std::fill_n(out, cell, from[col]);
        out += cell;
        if (m_grid) *out++ = line;
      }
      std::fill_n(out, cell, from[m_w - 1]);
      made = to;
    }
    XShmPutImage(m_d, m_win, m_gc, m_dst, 0, 0, 0, 0, static_cast<unsigned>(m_tw), static_cast<unsigned>(m_th), False);
  }

 private:
  Display *m_d;
  int m_w, m_m;
  bool m_grid;
  int m_tw, m_th;
  XShmSegmentInfo m_in{};
  XShmSegmentInfo m_out{};
  XImage *m_src = nullptr;
  XImage *m_dst = nullptr;
  Window m_win = 0;
  GC m_gc = nullptr;
};

long CpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

void Bare(Display *d, int w, int h, int m, bool grid, double seconds) {
  BareView view(d, w, h, m, grid);
  const long cpu0 = CpuUs();
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long count = 0;
  while (Clock::now() < end) {
    view.Update(400 + static_cast<int>(count % 50), 100);
    ++count;
  }
  XSync(d, False);
  std::printf("count %ld cpu_us %ld\n", count, CpuUs() - cpu0);
}

// `paced`: at most one update a display refresh (16 ms), the first after a
// rest at once, the socket unread until the refresh ends: the rule Zoomlet
// keeps, so the two compare update for update.
void Follow(Display *d, int w, int h, int m, bool grid, double seconds, bool paced) {
  BareView view(d, w, h, m, grid);
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 1;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error) || XIQueryVersion(d, &major, &minor) != Success) {
    std::fprintf(stderr, "x11_peer_probe: no XInput2\n");
    std::exit(1);
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(d, XDefaultRootWindow(d), &mask, 1);
  XSync(d, False);
  const long cpu0 = CpuUs();
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long count = 0;
  while (Clock::now() < end) {
    pollfd fd{XConnectionNumber(d), POLLIN, 0};
    if (XPending(d) == 0 && poll(&fd, 1, 10) <= 0) continue;
    while (XPending(d) > 0) {
      XEvent e{};
      XNextEvent(d, &e);
    }
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned buttons = 0;
    XQueryPointer(d, XDefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &buttons);
    view.Update(x, y);  // the next query settles it
    XFlush(d);
    ++count;
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  std::printf("count %ld cpu_us %ld\n", count, CpuUs() - cpu0);
}

void Key(Display *d, const char *name, int count) {
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name));
  for (int i = 0; i < count; ++i) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
  }
}

}  // namespace

int main(int argc, char **argv) {
  Display *d = XOpenDisplay(nullptr);
  if (!d || argc < 2) {
    std::fprintf(stderr, "x11_peer_probe: no display or no command\n");
    return 2;
  }
  const std::string what = argv[1];
  const auto arg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
  if (what == "pattern") ShowPattern(d);
  else if (what == "move-latency") MoveLatency(d, arg(2), arg(3), arg(4));
  else if (what == "change-latency") ChangeLatency(d, arg(2), arg(3), arg(4), arg(5), arg(6));
  else if (what == "find" && argc == 4) Find(d, argv[2], std::atof(argv[3]));
  else if (what == "glide" && argc == 5) Glide(d, std::atof(argv[2]), arg(3), std::strtoul(argv[4], nullptr, 0));
  else if (what == "bare" && argc == 7) Bare(d, arg(2), arg(3), arg(4), arg(5) != 0, std::atof(argv[6]));
  else if (what == "follow" && argc == 7) Follow(d, arg(2), arg(3), arg(4), arg(5) != 0, std::atof(argv[6]), false);
  else if (what == "paced" && argc == 7) Follow(d, arg(2), arg(3), arg(4), arg(5) != 0, std::atof(argv[6]), true);
  else if (what == "key") Key(d, argv[2], arg(3));
  else if (what == "start" && argc > 7 && std::string(argv[6]) == "--")
    StartLatency(d, arg(2), arg(3), arg(4), arg(5), argv + 7);
  else if (what == "move") XTestFakeMotionEvent(d, -1, arg(2), arg(3), CurrentTime), XSync(d, False);
  else return 2;
  std::fflush(stdout);
  XCloseDisplay(d);
  return 0;
}
