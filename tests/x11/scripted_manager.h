// SPDX-License-Identifier: MIT
// A small window manager the test scripts: on its own connection and
// thread, it redirects the root's children, puts each window that asks to
// be mapped into a frame window of its own, and answers the window's
// requests for a place as its script says (ICCCM 4.1.5: it moves the
// window, or tells it by a synthetic notice where it keeps it), including
// the ways a real manager answers wrongly.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace x11_test {

struct ManagerScript {
  enum class Answer {
    Grant,     // moves the frame where asked, and says so
    Coalesce,  // the same, a while later, for the latest request only
    Refuse,    // keeps the frame where it is past `wall`, and says where
    Clamp,     // moves the frame where asked, no further right than `wall` (0: none), and says nothing
    // Moves the frame where asked and says nothing, but keeps it where it
    // is past `wall`, and says where.
    QuietRefuse,
    // Keeps the window in one frame that never moves (a virtual desktop's),
    // and moves the window in it (no further right than `wall`, if one is
    // given), saying nothing: the server's notices, in the frame's terms,
    // are all the window hears.
    Contain,
    // Keeps the frame where it is, taking only the size, and says nothing,
    // of the first place either (weston's xwm with an X client).
    Ignore,
    // Frames nothing: keeps a border of `border` around the window and
    // takes each request as it comes, the corner outside the border, and
    // says nothing (bspwm).
    Bare,
  };
  Answer answer = Answer::Grant;
  int wall = 0;  // the largest x it lets the window take (0: none, for Clamp and Contain)
  // Where it frames a window it maps, on the root (none: where the window
  // asked to be). Not for Contain.
  std::optional<std::pair<int, int>> frameAt;
  // A title bar of its own this tall above the window, which asks for none
  // (twm's, fvwm's, awesome's): the frame goes where the window's gravity
  // says (ICCCM 4.1.2.3), the window's own place under StaticGravity, else
  // the frame's corner at the place asked. Not for Contain.
  int title = 0;
  // A border it gives the window and keeps, whatever the window asks (bspwm's).
  int border = 0;
  // It tells what its frame adds (_NET_FRAME_EXTENTS), and before it maps
  // the window when asked (_NET_REQUEST_FRAME_EXTENTS, in _NET_SUPPORTED).
  bool publishes = false;
  // A size it gives the window whatever it asks (a tile's), telling in its
  // notices of the size asked instead (spectrwm), until it lets go.
  std::optional<std::pair<int, int>> size = std::nullopt;
  // It takes this long (ms) to let a withdrawn window go (back on the root,
  // its frame destroyed), handling nothing meanwhile, and drops a map asked
  // from a frame it has done with, as icewm does under load. 0: it keeps
  // the window framed, as before.
  int withdrawMs = 0;
  // It answers each request for a place this long (ms) after it came,
  // handling nothing meanwhile (spectrwm's notice comes ~1 ms late).
  int lateMs = 0;
};

class ScriptedManager {
 public:
  explicit ScriptedManager(ManagerScript script);
  ~ScriptedManager();
  ScriptedManager(const ScriptedManager &) = delete;
  ScriptedManager &operator=(const ScriptedManager &) = delete;

  // How many requests for a place it has answered.
  int Answered() const { return m_answered.load(); }
  // From now on it answers no request for a place, and does nothing with
  // it: the window stays where it is, and the client hears nothing.
  void Mute() { m_muted = true; }
  // From now on it gives the window the size it asks for (a tile floated
  // again), at once the size last asked, where the window is.
  void LetGo() { m_letGo = true; }

 private:
  struct Client {
    xcb_window_t window = 0;
    xcb_window_t frame = 0;
    int x = 0, y = 0;  // the window's inside, on the root
    int width = 0, height = 0;
    bool staticGravity = false;
    int askedWidth = 0, askedHeight = 0;
  };
  bool Imposes() const { return m_script.size && !m_letGone; }
  void Run();
  void Handle(const xcb_generic_event_t &e);
  void Manage(xcb_window_t window);
  void Withdraw();
  void Answer(const xcb_configure_request_event_t &request);
  // The client at (x, y) on the root, its frame moved with it unless `contained`.
  void Place(int x, int y, int width, int height, bool contained);
  // The inside's place for a request of (x, y), by the window's gravity.
  std::pair<int, int> Inside(bool staticGravity, int x, int y) const;
  void Tell(int x, int y);
  void PublishExtents(xcb_window_t window);

  ManagerScript m_script;
  xcb_connection_t *m_c = nullptr;
  xcb_window_t m_root = 0;
  xcb_atom_t m_supported = 0, m_extents = 0, m_requestExtents = 0, m_wmState = 0;
  std::optional<Client> m_client;
  std::optional<xcb_configure_request_event_t> m_latest;  // a request not yet answered
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::atomic<bool> m_muted{false};
  std::atomic<bool> m_letGo{false};
  bool m_letGone = false;
  std::thread m_thread;
};

}  // namespace x11_test
