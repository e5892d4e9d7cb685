// SPDX-License-Identifier: MIT
// The real zoomlet on a test X server, as a user's session would run it: a
// profile, a lock folder and call traces of its own in one temporary
// folder; its windows found on the real screen by their titles, its view
// read back from the screen.
#pragma once

#include "support.h"
#include "program_session.h"

#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace x11_test {

namespace fs = std::filesystem;

using test_support::Record;

// A window's place on the root, in X's terms.
struct Place {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Window window = 0;  // the X window itself
  bool overrideRedirect = false;
  bool operator==(const Place &) const = default;
};

// The program session on a test X server: runs are named, several at once.
class ZoomletSession : public test_support::ProgramSession {
 public:
  ZoomletSession();

  // Starts zoomlet on `display` (the test server's by default); its trace
  // and errors are named after `name`.
  void Start(const std::string &name, const std::string &display = "");
  bool Running(const std::string &name);
  // Its exit status, or -1 when it was still running after `ms` (then killed).
  int Wait(const std::string &name, int ms = 5000);
  void Kill(const std::string &name);
  // Its process id while it runs (or until Wait), else 0.
  pid_t Pid(const std::string &name) const;

  // Polls the profile until it holds `expected`; the last record read.
  std::optional<Record> StoredWithin(const Record &expected, int ms = 3000) const;

 private:
  std::map<std::string, pid_t> m_running;
};

// A viewable window titled `title` (and of `width` when not 0) on `probe`'s
// screen, found by walking the whole tree, so a window manager's frames do
// not hide it.
std::optional<Place> FindWindow(const Probe &probe, const std::string &title, int width = 0);

// Visits `w` and every window below it.
void Walk(Display *d, Window w, const std::function<void(Window)> &visit);
// A client message about `w` to the window manager (EWMH's way: sent to the root).
void AskTheManager(Display *d, Window root, Window w, const char *type, long l0, long l1);
// Every viewable window `match` takes; a window gone meanwhile is not found.
std::vector<Place> FindWindows(const Probe &probe, const std::function<bool(Display *, Window)> &match);
// Every viewable window titled `title`.
std::vector<Place> FindWindows(const Probe &probe, const std::string &title);
// The windows a window manager manages (_NET_CLIENT_LIST) titled `title`;
// nullopt without a window manager.
std::optional<std::size_t> ManagedWindows(const Probe &probe, const std::string &title);
// Waits up to `ms` for it; the window manager and zoomlet answer in their own time.
std::optional<Place> WaitForWindow(const Probe &probe, const std::string &title, int ms = 5000, int width = 0);

// Looks (`look()`, a value that compares) until it has not changed for
// `quietMs`, for `ms` at most: where the window manager leaves what it
// maps or moves, a while after. The last look.
template <typename Look>
auto Settled(Look look, int quietMs = 300, int ms = 3000) {
  using std::chrono::steady_clock;
  auto seen = look();
  const auto end = steady_clock::now() + std::chrono::milliseconds(ms);
  for (auto since = steady_clock::now(); steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto now = look();
    if (!(now == seen)) {
      seen = std::move(now);
      since = steady_clock::now();
    } else if (steady_clock::now() - since >= std::chrono::milliseconds(quietMs)) {
      break;
    }
  }
  return seen;
}

// The windows titled `title` once there are `count` of them and they have
// settled; empty if they never show.
std::vector<Place> SettledWindows(const Probe &probe, std::size_t count, const std::string &title = "Zoomlet");

// Whether the server gives `w` the keyboard's focus, waiting up to `ms`
// (a click gives it, through the window manager or not, in their time).
bool FocusComes(const Probe &probe, Window w, int ms = 3000);

// Another client holds the keyboard (a shown menu takes it). Asking grabs
// it for a moment; a menu that tries meanwhile tries again.
bool KeyboardHeld(const Probe &probe);

// The view inside a frame: a 4-pixel sizing border around the client.
inline Place ClientOf(const Place &frame) { return {frame.x + 4, frame.y + 4, frame.width - 8, frame.height - 8}; }

// What the screen shows at X's (x, y).
using ScreenPicture = std::function<pm::Pixel(int x, int y)>;

// How many pixels of the client at `client` differ from the block at the
// pointer (X's `pointer`) enlarged `factor` times, with white grid lines
// between squares when `grid`; `columns` by `rows` squares of `screen`.
int ViewMismatches(const Probe &probe, const Place &client, int pointerX, int pointerY, bool grid, int factor = 7,
                   int columns = 16, int rows = 16, const ScreenPicture &screen = Pattern);
// The same of the client's pixels `shown` (top row first), read by other means.
int ViewMismatches(const std::vector<pm::Pixel> &shown, int width, int height, int pointerX, int pointerY, bool grid,
                   int factor = 7, int columns = 16, int rows = 16, const ScreenPicture &screen = Pattern);

// `w`'s own pixels at (x, y) of it, top row first; empty when refused. A
// rootless XWayland has each window's pixels but no picture of the root.
std::vector<pm::Pixel> ReadWindow(Display *d, Window w, int x, int y, int width, int height);

// Paints until no paint has come for `quietMs`; the number of paints so far.
std::size_t SettledPaints(const ZoomletSession &session, const std::string &name, int quietMs = 300);

}  // namespace x11_test
