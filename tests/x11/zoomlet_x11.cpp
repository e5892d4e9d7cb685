// SPDX-License-Identifier: MIT
#include "zoomlet_x11.h"

#include "program_run.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace x11_test {
namespace {

using test_support::ReadFile;

std::pair<int, std::string> Pmini(const fs::path &profile, const std::vector<std::string> &args) {
  return test_support::RunPmini(ZOOMLET_PMINI, profile, args);
}

std::string Title(Display *d, Window w) {
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<const char *>(data), count);
  }
  if (data) XFree(data);
  return out;
}

void Walk(Display *d, Window w, const std::function<void(Window)> &visit) {
  visit(w);
  Window root = 0;
  Window parent = 0;
  Window *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;  // gone meanwhile
  const std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) Walk(d, child, visit);
}

}  // namespace

ZoomletSession::ZoomletSession() {
  char folder[] = "/tmp/zoomlet-x11-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  m_folder = folder;
  fs::create_directory(m_folder / "run");
  fs::permissions(m_folder / "run", fs::perms::owner_all);
}

ZoomletSession::~ZoomletSession() {
  for (const auto &[name, pid] : m_running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (std::getenv("ZOOMLET_KEEP_SCENARIO") == nullptr) fs::remove_all(m_folder);
}

void ZoomletSession::Start(const std::string &name, const std::string &display) {
  const fs::path errors = m_folder / (name + ".stderr");
  const fs::path trace = m_folder / (name + ".trace");
  const std::string server = display.empty() ? std::getenv("DISPLAY") : display;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    setenv("PM_DISPLAY", "x11", 1);
    setenv("DISPLAY", server.c_str(), 1);
    setenv("PM_PROFILE", (m_folder / "os2.ini").c_str(), 1);
    setenv("PM_TRACE", trace.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder / "run").c_str(), 1);
    execl(ZOOMLET_PATH, "zoomlet", static_cast<char *>(nullptr));
    _exit(127);
  }
  m_running[name] = pid;
}

bool ZoomletSession::Running(const std::string &name) {
  const auto it = m_running.find(name);
  if (it == m_running.end()) return false;
  return waitpid(it->second, nullptr, WNOHANG) == 0;
}

int ZoomletSession::Wait(const std::string &name, int ms) {
  const auto it = m_running.find(name);
  if (it == m_running.end()) return -1;
  const pid_t pid = it->second;
  m_running.erase(it);
  int status = 0;
  if (!PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ZoomletSession::Kill(const std::string &name) {
  const auto it = m_running.find(name);
  if (it == m_running.end()) return;
  kill(it->second, SIGKILL);
  waitpid(it->second, nullptr, 0);
  m_running.erase(it);
}

pid_t ZoomletSession::Pid(const std::string &name) const {
  const auto it = m_running.find(name);
  return it == m_running.end() ? 0 : it->second;
}

std::optional<Record> ZoomletSession::Stored() const {
  const auto [status, out] = Pmini(m_folder / "os2.ini", {"get", "Zoomlet", "Position"});
  if (status != 0 || out.size() < 28) return std::nullopt;
  Record record{};
  for (std::size_t i = 0; i < record.size(); ++i) {
    const int lo = std::stoi(out.substr(4 * i, 2), nullptr, 16);
    const int hi = std::stoi(out.substr(4 * i + 2, 2), nullptr, 16);
    record[i] = static_cast<std::int16_t>(lo | hi << 8);
  }
  return record;
}

void ZoomletSession::Store(const Record &record) const {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::int16_t word : record) {
    const auto u = static_cast<std::uint16_t>(word);
    for (const unsigned b : {static_cast<unsigned>(u & 0xFFu), static_cast<unsigned>(u >> 8u)}) {
      hex += digits[b >> 4];
      hex += digits[b & 0xF];
    }
  }
  if (Pmini(m_folder / "os2.ini", {"set", "Zoomlet", "Position", hex}).first != 0) {
    throw std::runtime_error("pmini set failed");
  }
}

std::optional<Record> ZoomletSession::StoredWithin(const Record &expected, int ms) const {
  std::optional<Record> last;
  PollUntil(
      [&] {
        last = Stored();
        return last == expected;
      },
      ms);
  return last;
}

std::vector<test_support::TraceRecord> ZoomletSession::Calls(const std::string &api, const std::string &name) const {
  return test_support::Named(test_support::ParseTrace(ReadFile(m_folder / (name + ".trace"))), api);
}

std::string ZoomletSession::Errors(const std::string &name) const { return ReadFile(m_folder / (name + ".stderr")); }

// Windows come and go while the tree is walked; one gone meanwhile is
// simply not found.
static int IgnoreError(Display *, XErrorEvent *) { return 0; }

std::optional<Place> FindWindow(const Probe &probe, const std::string &title, int width) {
  Display *d = probe.Get();
  XSync(d, False);
  const XErrorHandler previous = XSetErrorHandler(IgnoreError);
  std::optional<Place> found;
  Walk(d, probe.Root(), [&](Window w) {
    if (found || Title(d, w) != title) return;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return;
    if (width != 0 && attrs.width != width) return;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, probe.Root(), 0, 0, &x, &y, &child);
    found = Place{x, y, attrs.width, attrs.height, w};
  });
  XSync(d, False);
  XSetErrorHandler(previous);
  return found;
}

std::vector<Place> FindWindows(const Probe &probe, const std::string &title) {
  Display *d = probe.Get();
  XSync(d, False);
  const XErrorHandler previous = XSetErrorHandler(IgnoreError);
  std::vector<Place> found;
  Walk(d, probe.Root(), [&](Window w) {
    XWindowAttributes attrs{};
    if (Title(d, w) != title || !XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, probe.Root(), 0, 0, &x, &y, &child);
    found.push_back(Place{x, y, attrs.width, attrs.height, w, attrs.override_redirect != 0});
  });
  XSync(d, False);
  XSetErrorHandler(previous);
  return found;
}

std::optional<std::size_t> ManagedWindows(const Probe &probe, const std::string &title) {
  Display *d = probe.Get();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, probe.Root(), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) != Success ||
      type != XA_WINDOW) {
    if (data) XFree(data);
    return std::nullopt;
  }
  std::size_t n = 0;
  const auto *windows = reinterpret_cast<const unsigned long *>(data);
  for (unsigned long i = 0; i < count; ++i) n += Title(d, windows[i]) == title;
  XFree(data);
  return n;
}

std::optional<Place> WaitForWindow(const Probe &probe, const std::string &title, int ms, int width) {
  std::optional<Place> found;
  PollUntil([&] { return (found = FindWindow(probe, title, width)).has_value(); }, ms);
  return found;
}

bool KeyboardHeld(const Probe &probe) {
  Display *d = probe.Get();
  const int result = XGrabKeyboard(d, probe.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return result == AlreadyGrabbed;
}

int ViewMismatches(const Probe &probe, const Place &client, int pointerX, int pointerY, bool grid, int factor,
                   int columns, int rows, const ScreenPicture &screen) {
  const std::vector<pm::Pixel> shown = probe.Read(client.x, client.y, client.width, client.height);
  if (shown.size() != static_cast<std::size_t>(client.width) * static_cast<std::size_t>(client.height)) return -1;
  int bad = 0;
  for (int y = 0; y < client.height; ++y) {
    for (int x = 0; x < client.width; ++x) {
      const int i = x / factor;
      const int j = y / factor;
      const bool line = grid && (x % factor == factor - 1 || y % factor == factor - 1);
      const pm::Pixel expected = i >= columns || j >= rows ? shown[0]  // beyond the block: not checked
                                 : line                    ? 0xFFFFFF
                                                           : screen(pointerX + i, pointerY + j);
      if (i < columns && j < rows && shown[static_cast<std::size_t>(y * client.width + x)] != expected) ++bad;
    }
  }
  return bad;
}

std::size_t SettledPaints(const ZoomletSession &session, const std::string &name, int quietMs) {
  std::size_t count = session.Calls("WinBeginPaint", name).size();
  while (PollUntil([&] { return session.Calls("WinBeginPaint", name).size() != count; }, quietMs)) {
    count = session.Calls("WinBeginPaint", name).size();
  }
  return count;
}

}  // namespace x11_test
