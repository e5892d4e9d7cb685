// SPDX-License-Identifier: MIT
// The x11 display: the runtime on a real X server, where Zoomlet magnifies
// the real screen.
//
// How it works. Every top-level surface of the runtime is one X window
// (TopLevelWindow), placed and stacked where the runtime says; the
// platform's lower-left origin becomes X's upper-left here and nowhere else
// (Coordinates.h). Present copies the damaged part into the window's image and
// sends it, through MIT-SHM where the server has it (ImageBuffer), and
// exposures repaint from that image. ReadScreen reads the root window
// (ScreenReader), or on a rootless XWayland, where the root cannot be read,
// the X window under the pointer (XWayland, WindowReader), or the
// ScreenCast portal's stream where the desktop has one (PortalScreen). Input is read
// from the connection in PollEvent and WaitEvent, which blocks in poll()
// on the connection's socket until the nearest of its timers' deadlines
// (WaitTimers.h, Timers() in X11Input.cpp): X events go
// through a table indexed by event type, the handlers turn them into
// InputEvents on a queue. Pointer motion anywhere on the screen arrives as
// XInput2 raw events (RawMotion), answered by one pointer query a display
// refresh at most, the first move after a rest at once (MotionPace);
// a warped pointer makes no raw event, so a while after each answer
// (X11Config) it asks once where the pointer is, whatever woke it
// meanwhile, on a timer the server keeps where it can (PointerCheck). The
// screen-change notice for a live view is ScreenWatch, on DAMAGE. Every
// request goes through XCB and every answer is checked before use; an
// unexpected X error is told once and never fatal, a lost connection ends
// the program (XConnection).
//
// Start reading at WaitEvent and Dispatch in X11Input.cpp; the windows and
// the screen are in X11Driver.cpp.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/DisplayDriver.h"
#include "display/QuitSignals.h"
#include "drivers/x11/Coordinates.h"
#include "drivers/x11/KeyboardMap.h"
#include "drivers/x11/Monitors.h"
#include "drivers/x11/MotionPace.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/PointerCheck.h"
#include "drivers/x11/PortalScreen.h"
#include "drivers/x11/RawMotion.h"
#include "drivers/x11/ScreenReader.h"
#include "drivers/x11/ScreenWatch.h"
#include "drivers/x11/ServerClock.h"
#include "drivers/x11/SharedPixels.h"
#include "drivers/x11/TopLevelWindow.h"
#include "drivers/x11/WaitTimers.h"
#include "drivers/x11/WindowReader.h"
#include "drivers/x11/WorkArea.h"
#include "drivers/x11/X11Config.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {

class X11Driver final : public DisplayDriver {
 public:
  // Without raw motion, the query is the only way to follow the pointer
  // outside our windows, and runs at least this often.
  static constexpr std::uint64_t kPollingMs = 50;
  static constexpr std::uint64_t kKeyboardRetryMs = 16;
  static constexpr int kKeyboardTries = 60;
  // How long a frame's first showing waits for the manager to tell what its
  // frame will add (_NET_REQUEST_FRAME_EXTENTS), where it says it will.
  static constexpr std::uint64_t kExtentsWaitMs = 100;

  // Throws DisplayError naming DISPLAY when the server cannot be used.
  explicit X11Driver(const X11Config &config);
  ~X11Driver() override;
  X11Driver(const X11Driver &) = delete;
  X11Driver &operator=(const X11Driver &) = delete;

  // The server, however DISPLAY spells it (:0, :0.0, unix:0), so that one
  // lock covers it.
  std::string DisplayName() const override { return ServerName(m_config.display); }
  LONG ScreenWidth() const override { return m_x.RootWidth(); }
  LONG ScreenHeight() const override { return m_x.RootHeight(); }
  std::vector<RECTL> Monitors() const override;
  std::vector<RECTL> WorkAreas() const override;
  int UiScale() const override { return m_uiScale; }

  void CreateTopLevel(SurfaceId id, const TopLevelInfo &info) override;
  void DestroyTopLevel(SurfaceId id) override;
  void ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) override;
  void RestackTopLevel(SurfaceId id, SurfaceId below) override;
  // Until the manager answers the window's last request for a place, or
  // the check of places nobody answered has been made (Placement::kRestMs).
  void AwaitPlace(SurfaceId id) override;
  void Present(SurfaceId id, const Surface &surface, const RECTL &damaged) override;
  void DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) override;
  void SetTopLevelIcon(SurfaceId id, const Surface &icon) override;

  void ReadScreen(const RECTL &rect, Surface &out) override {
    if (m_portal && m_portal->Streaming()) return m_portal->Read(ToX(rect, m_x.RootHeight()), out);
    if (m_windowReader) return m_windowReader->Read(rect, out);
    m_reader.Read(rect, out, PointerInX());
  }
  void ExpectRead(const RECTL &rect, POINTL pointer) override {
    m_reader.Expect(rect, PointToX(pointer, m_x.RootHeight()));
  }
  std::pmr::memory_resource *PixelMemory() override { return &m_pixels; }
  void WillDraw(SurfaceId id) override;
  bool CanWatchScreen() const override { return m_watch.Available(); }
  void WatchScreenArea(const RECTL &area) override;

  // Where the input handed out so far left the pointer, not where the
  // server has it by now: a drag measures from the press that began it.
  POINTL PointerPos() const override { return m_handedPointer; }
  void GrabPointer(bool grab) override;

  std::optional<InputEvent> PollEvent() override;
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> timeoutMs) override;

  std::uint64_t NowMs() const override { return m_clock.NowMs(); }

  // For tests and diagnostics.
  xcb_window_t NativeWindow(SurfaceId id) const;
  bool SharedMemory() const { return m_reader.Shared(); }
  bool RawMotionAvailable() const { return m_raw.Available(); }
  bool ScreenWatchAvailable() const { return m_watch.Available(); }
  // A shown menu holds the keyboard.
  bool KeyboardGrabbed() const { return m_keyboardGrabbed; }
  // Round trips made to ask where the pointer is.
  std::uint64_t PointerQueries() const { return m_pointerQueries; }
  // Screen reads that came with a pointer query, asking nothing more.
  unsigned long ScreenReadsAhead() const { return m_reader.ReadsAhead(); }

 private:
  using Handler = void (X11Driver::*)(const xcb_generic_event_t &);

  void InstallHandlers();
  TopLevelWindow *Find(SurfaceId id) const;
  TopLevelWindow *FindNative(xcb_window_t w) const;
  // Hands what has come to Dispatch, and does the work of the timers that are due.
  void Drain();
  std::optional<InputEvent> Take();
  // The screen change come due or told by the portal, if any, as its event.
  std::optional<InputEvent> TakeScreenChange(std::uint64_t now);
  void Dispatch(const xcb_generic_event_t &e);
  void QueryPointer();
  // The check for warps: a pointer query alone, the read only once it moved.
  void CheckPointer();
  void TakeCheck();
  std::optional<Deadline> WarpCheckDeadline() const;
  void CheckForWarps(std::uint64_t now);
  void Answered(const std::optional<PointerAnswer> &answer);
  std::uint64_t FallbackMs() const;
  bool ServerTimesChecks() const;
  XPos PointerInX() const { return {m_pointer.x, m_x.RootHeight() - 1 - m_pointer.y}; }
  void PushPointer(InputKind kind, int rootX, int rootY, int button, std::uint64_t timeMs);
  std::uint64_t Monotonic(std::uint64_t timeMs);
  void UpdateKeyboardGrab(SurfaceId id, const TopLevelWindow &w);
  void GrabKeyboard();
  void ReleaseKeyboard();
  std::span<const XRect> OurWindows();

  void OnButton(const xcb_generic_event_t &e);
  void OnMotion(const xcb_generic_event_t &e);
  void OnKey(const xcb_generic_event_t &e);
  void OnExpose(const xcb_generic_event_t &e);
  void OnClientMessage(const xcb_generic_event_t &e);
  void OnConfigure(const xcb_generic_event_t &e);
  void OnMapping(const xcb_generic_event_t &e);
  void OnFocus(const xcb_generic_event_t &e);
  void OnMap(const xcb_generic_event_t &e);
  void OnProperty(const xcb_generic_event_t &e);
  void KeepFrameOnScreen(SurfaceId id, TopLevelWindow &w);
  // A frame about to be mapped: a manager that can tell what it will add
  // around it is asked, and waited for a little.
  void AskExtents(TopLevelWindow &w);
  bool ManagerSupports(xcb_atom_t hint);
  void TakeFocusIfMapped();
  void SetFocus(xcb_window_t w);
  void Restack(xcb_window_t w, xcb_window_t sibling, std::uint32_t mode);
  void OnReparent(const xcb_generic_event_t &e);
  void OnDestroy(const xcb_generic_event_t &e);
  void PushClose();
  void PushDismissed(SurfaceId box);
  void PushMove(SurfaceId id, const RECTL &r);
  // Puts off the check of places nobody answered, while any wait.
  void AwaitRest();
  void CheckPlaces();
  // The portal's news: the pointer, a change in the watched block, its end.
  void TakePortal();
  void TellXWindowsOnly(const std::string &why);

  // The wait's timers (Timers()). The last, the screen-change throttle's,
  // WaitEvent alone fires: PollEvent hands out no change.
  static constexpr std::size_t kTimers = 5;
  std::array<WaitTimer, kTimers> Timers();
  std::span<const WaitTimer> InputTimers() const { return std::span(m_timers).first(kTimers - 1); }
  std::span<const WaitTimer> ScreenTimer() const { return std::span(m_timers).last(1); }

  X11Config m_config;
  XConnection m_x;
  PixelFormat m_format;
  SharedPixels m_pixels;  // outlives every surface of the runtime: the runtime goes first
  ServerClock m_clock;
  ScreenReader m_reader;
  std::optional<WindowReader> m_windowReader;  // on a rootless XWayland only
  std::unique_ptr<PortalScreen> m_portal;      // there too, while it may stream
  XRect m_watched;                             // the area WatchScreenArea asked for
  RawMotion m_raw;
  ScreenWatch m_watch;
  PointerCheck m_check;
  std::array<Handler, XCB_GE_GENERIC + 1> m_handlers{};
  KeyboardMap m_keys;
  QuitSignals m_quit;  // a signal's close wakes the wait
  mutable MonitorList m_monitors;
  mutable WorkAreaReader m_workAreas;
  int m_uiScale = 1;

  std::map<SurfaceId, std::unique_ptr<TopLevelWindow>> m_windows;
  std::vector<SurfaceId> m_stack;  // bottom to top
  std::vector<XRect> m_ours;       // reused for every damage report
  SurfaceId m_keyboardHolder = 0;  // the menu that wants the keyboard
  bool m_keyboardGrabbed = false;
  int m_keyboardTries = 0;
  std::optional<std::uint64_t> m_keyboardRetryAt;
  std::optional<std::uint64_t> m_placesAt;     // when to ask the server where windows are (AwaitRest)
  std::optional<FrameExtents> m_frameExtents;  // what the manager last added around one of our frames
  // The root's _NET_SUPPORTED, asked with the start's flight for the first
  // frame; whether a manager told of any, as last asked.
  std::optional<xcb_get_property_cookie_t> m_supportedAsked;
  bool m_managerTells = true;

  std::deque<InputEvent> m_queue;
  POINTL m_pointer{0, 0};        // as last read from the server
  POINTL m_handedPointer{0, 0};  // as of the last event handed out
  MotionPace m_pace;             // raw motion's queries, one a display refresh
  bool m_grabbed = false;
  bool m_checkedOnce = false;     // the first check for warps, which the driver times
  std::uint64_t m_nextCheck = 0;  // when to ask for warps, if the server keeps no time for it
  std::uint64_t m_lastTime = 0;   // of the last event handed out
  xcb_window_t m_focusOnMap = 0;  // a frame that takes the keyboard once it is mapped
  std::uint32_t m_userTime = 0;   // the server's time of the last press of a key or button
  std::uint64_t m_pointerQueries = 0;
  std::optional<RECTL> m_change;
  const std::array<WaitTimer, kTimers> m_timers = Timers();  // each holds this driver
};

}  // namespace pm::x11
