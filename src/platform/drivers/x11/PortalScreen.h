// SPDX-License-Identifier: MIT
// The whole screen on a rootless XWayland, where X shows only its own
// windows: pixels and the pointer from the desktop's ScreenCast portal,
// through the plugin libpm-portal (drivers/portal/ScreenSource.h), loaded
// from beside this library only here, so that no other start loads
// PipeWire or sd-bus. Until the stream's first frame, and for good once
// the user refuses or the desktop has no such portal, the driver reads X's
// windows as before (WindowReader), and Ended() says why, for one line.
//
// A live view under a still pointer: a new frame counts as a change of the
// watched block only where its pixels differ from the last frame's,
// outside Zoomlet's own windows, so that Zoomlet's own repaint, which
// brings a frame of its own, does not repaint again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/portal/ScreenSource.h"
#include "drivers/x11/XRect.h"
#include "gfx/Surface.h"

namespace pm::x11 {

class PortalScreen {
 public:
  // The plugin's source, asking; the reason when there is none.
  static std::unique_ptr<PortalScreen> Open(int rootWidth, int rootHeight, std::string &why);
  ~PortalScreen();
  PortalScreen(const PortalScreen &) = delete;
  PortalScreen &operator=(const PortalScreen &) = delete;

  int Fd() const { return m_api->fd(m_source); }
  // What came (PM_SOURCE_* bits).
  std::uint32_t Dispatch() { return m_api->dispatch(m_source); }
  bool Streaming() const { return m_api->state(m_source) == PM_SOURCE_STREAMING; }
  // The reason, once the source will never stream (again).
  std::optional<std::string> Ended() const;
  std::optional<XPos> Pointer() const;
  // `block` of the root into `out`, resized to it.
  void Read(const XRect &block, Surface &out) const;
  // Whether `watched` (outside `ours`) differs from when it was last asked.
  bool Changed(const XRect &watched, std::span<const XRect> ours);

 private:
  // The plugin is never unloaded: its code stays, as a library loaded for good does.
  PortalScreen(const PmScreenSourceApi *api, PmScreenSource *source) : m_api(api), m_source(source) {}

  const PmScreenSourceApi *m_api;
  PmScreenSource *m_source;
  XRect m_shot;  // the watched block, as last seen
  std::vector<std::uint32_t> m_last;
  std::vector<std::uint32_t> m_now;
};

}  // namespace pm::x11
