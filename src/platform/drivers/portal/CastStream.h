// SPDX-License-Identifier: MIT
// The portal's PipeWire connection and one monitor's stream on it. Buffers
// are the compositor's shared memory, mapped: the stream keeps the latest
// frame's buffer (handing the one before back) and the view's block is
// copied out of it when asked, so no frame is ever copied whole. A buffer
// that brings only the pointer (the compositor sends one on each move, and
// nothing while all is still) leaves the frame as it was.
#pragma once

#include <pipewire/pipewire.h>
#include <spa/param/video/raw.h>
#include <spa/utils/hook.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "base/UniqueFd.h"
#include "drivers/portal/BlockCopy.h"
#include "drivers/portal/StreamPlace.h"

namespace pm::portal {

class CastConnection {
 public:
  // Takes the portal's PipeWire socket; Broken() when it cannot be used.
  explicit CastConnection(UniqueFd remote);
  ~CastConnection();
  CastConnection(const CastConnection &) = delete;
  CastConnection &operator=(const CastConnection &) = delete;

  int Fd() const;
  void Dispatch();
  pw_core *Core() const { return m_core; }
  bool Broken() const { return m_broken || m_core == nullptr; }

  // PipeWire's callbacks.
  static void OnErrorThunk(void *self, std::uint32_t id, int seq, int res, const char *message);

 private:
  pw_loop *m_loop = nullptr;
  pw_context *m_context = nullptr;
  pw_core *m_core = nullptr;
  spa_hook m_listener{};
  bool m_broken = false;
};

class CastStream {
 public:
  // Node `node` of `connection`, shown on the root at `onRoot`.
  CastStream(CastConnection &connection, std::uint32_t node, Rect onRoot);
  ~CastStream();
  CastStream(const CastStream &) = delete;
  CastStream &operator=(const CastStream &) = delete;

  // The latest frame, while the stream has one.
  std::optional<Frame> Latest() const;
  StreamPlace Place() const {
    return {m_onRoot, m_format.size.width > 0 ? int(m_format.size.width) : 0,
            m_format.size.height > 0 ? int(m_format.size.height) : 0};
  }
  // On the root: where the pointer is while it is over this monitor.
  std::optional<Point> Pointer() const { return m_pointer; }
  // What came since the last call: PM_SOURCE_PIXELS, PM_SOURCE_POINTER.
  std::uint32_t TakeNews() { return std::exchange(m_news, 0u); }
  bool Failed() const { return m_failed; }

  // PipeWire's callbacks.
  static void OnStateChangedThunk(void *self, pw_stream_state old, pw_stream_state state, const char *error);
  static void OnParamChangedThunk(void *self, std::uint32_t id, const spa_pod *param);
  static void OnProcessThunk(void *self);

 private:
  void ParamChanged(std::uint32_t id, const spa_pod *param);
  void Process();
  void TakeCursor(spa_buffer *buffer);
  bool HoldsPixels(const pw_buffer *buffer) const;

  pw_stream *m_stream = nullptr;
  spa_hook m_listener{};
  Rect m_onRoot;
  spa_video_info_raw m_format{};
  bool m_rgb = false;
  pw_buffer *m_held = nullptr;
  std::optional<Point> m_pointer;
  std::uint32_t m_news = 0;
  bool m_failed = false;
};

}  // namespace pm::portal
