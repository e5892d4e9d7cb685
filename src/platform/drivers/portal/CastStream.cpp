// SPDX-License-Identifier: MIT
// PipeWire's C API builds its parameters with C macros (compound literals,
// C casts); this file alone is built with the warnings they raise off.
#include "drivers/portal/CastStream.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <array>
#include <mutex>

#include "drivers/portal/ScreenSource.h"

namespace pm::portal {

namespace {

// Room for the pointer's picture the compositor may send with its place
// (unused here, but a compositor sends no place to a stream that takes none).
constexpr std::uint32_t CursorMetaSize(std::uint32_t w, std::uint32_t h) {
  return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + w * h * 4;
}

const pw_core_events kCoreEvents = [] {
  pw_core_events e{};
  e.version = PW_VERSION_CORE_EVENTS;
  e.error = [](void *self, std::uint32_t id, int seq, int res, const char *message) {
    CastConnection::OnErrorThunk(self, id, seq, res, message);
  };
  return e;
}();

}  // namespace

void CastConnection::OnErrorThunk(void *self, std::uint32_t id, int, int, const char *) {
  // Only the connection's own object failing breaks it.
  if (id == PW_ID_CORE) static_cast<CastConnection *>(self)->m_broken = true;
}

CastConnection::CastConnection(UniqueFd remote) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
  m_loop = pw_loop_new(nullptr);
  if (!m_loop) return;
  // Entered for good: PipeWire's other threads hand the stream's buffers
  // to the thread that has entered the loop, and run them themselves when
  // none has.
  pw_loop_enter(m_loop);
  m_context = pw_context_new(m_loop, nullptr, 0);
  if (!m_context) return;
  // PipeWire owns the socket from here, even when it fails.
  m_core = pw_context_connect_fd(m_context, remote.Release(), nullptr, 0);
  if (m_core) pw_core_add_listener(m_core, &m_listener, &kCoreEvents, this);
}

CastConnection::~CastConnection() {
  if (m_core) {
    spa_hook_remove(&m_listener);
    pw_core_disconnect(m_core);
  }
  if (m_context) pw_context_destroy(m_context);
  if (!m_loop) return;
  pw_loop_leave(m_loop);
  pw_loop_destroy(m_loop);
}

int CastConnection::Fd() const { return m_loop ? pw_loop_get_fd(m_loop) : -1; }

void CastConnection::Dispatch() {
  if (!m_loop) return;
  while (pw_loop_iterate(m_loop, 0) > 0) {}
}

namespace {

const pw_stream_events kStreamEvents = [] {
  pw_stream_events e{};
  e.version = PW_VERSION_STREAM_EVENTS;
  e.state_changed = &CastStream::OnStateChangedThunk;
  e.param_changed = &CastStream::OnParamChangedThunk;
  e.process = &CastStream::OnProcessThunk;
  return e;
}();

}  // namespace

CastStream::CastStream(CastConnection &connection, std::uint32_t node, Rect onRoot) : m_onRoot(onRoot) {
  pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                           PW_KEY_MEDIA_ROLE, "Screen", nullptr);
  m_stream = pw_stream_new(connection.Core(), "zoomlet", props);
  if (!m_stream) {
    m_failed = true;
    return;
  }
  pw_stream_add_listener(m_stream, &m_listener, &kStreamEvents, this);

  std::array<std::uint8_t, 1024> storage{};
  spa_pod_builder b = SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
  spa_rectangle size{static_cast<std::uint32_t>(onRoot.width), static_cast<std::uint32_t>(onRoot.height)};
  spa_rectangle smallest{1, 1}, largest{16384, 16384};
  spa_fraction rate{0, 1}, slowest{0, 1}, fastest{1000, 1};
  const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
      SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                             SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest), SPA_FORMAT_VIDEO_framerate,
      SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)))};
  const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
  if (pw_stream_connect(m_stream, PW_DIRECTION_INPUT, node, flags, params, 1) < 0) m_failed = true;
}

CastStream::~CastStream() {
  if (!m_stream) return;
  if (m_held) pw_stream_queue_buffer(m_stream, m_held);
  spa_hook_remove(&m_listener);
  pw_stream_destroy(m_stream);
}

void CastStream::OnStateChangedThunk(void *self, pw_stream_state, pw_stream_state state, const char *) {
  auto *s = static_cast<CastStream *>(self);
  if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) s->m_failed = true;
}

void CastStream::OnParamChangedThunk(void *self, std::uint32_t id, const spa_pod *param) {
  static_cast<CastStream *>(self)->ParamChanged(id, param);
}

void CastStream::ParamChanged(std::uint32_t id, const spa_pod *param) {
  if (param == nullptr || id != SPA_PARAM_Format) return;
  spa_video_info_raw format{};
  if (spa_format_video_raw_parse(param, &format) < 0) return;
  if (format.format != SPA_VIDEO_FORMAT_BGRx && format.format != SPA_VIDEO_FORMAT_BGRA &&
      format.format != SPA_VIDEO_FORMAT_RGBx && format.format != SPA_VIDEO_FORMAT_RGBA) {
    return;
  }
  // A frame of the old size is no longer one to read.
  if (m_held) {
    pw_stream_queue_buffer(m_stream, m_held);
    m_held = nullptr;
  }
  m_format = format;
  m_rgb = format.format == SPA_VIDEO_FORMAT_RGBx || format.format == SPA_VIDEO_FORMAT_RGBA;

  std::array<std::uint8_t, 1024> storage{};
  spa_pod_builder b = SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
  const spa_pod *params[] = {
      static_cast<const spa_pod *>(
          spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
                                     SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
      static_cast<const spa_pod *>(spa_pod_builder_add_object(
          &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
          SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
      static_cast<const spa_pod *>(spa_pod_builder_add_object(
          &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
          SPA_PARAM_META_size,
          SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1), CursorMetaSize(1024, 1024)))),
  };
  pw_stream_update_params(m_stream, params, 3);
}

void CastStream::OnProcessThunk(void *self) { static_cast<CastStream *>(self)->Process(); }

// Every buffer that came, the latest with pixels kept, the rest handed back.
void CastStream::Process() {
  while (pw_buffer *buffer = pw_stream_dequeue_buffer(m_stream)) {
    TakeCursor(buffer->buffer);
    if (!HoldsPixels(buffer)) {
      pw_stream_queue_buffer(m_stream, buffer);
      continue;
    }
    if (m_held) pw_stream_queue_buffer(m_stream, m_held);
    m_held = buffer;
    m_news |= PM_SOURCE_PIXELS;
  }
}

void CastStream::TakeCursor(spa_buffer *buffer) {
  const auto *cursor =
      static_cast<const spa_meta_cursor *>(spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
  // No place, or the same as before.
  if (cursor == nullptr || !spa_meta_cursor_is_valid(cursor)) return;
  const auto at = Place().RootPoint(cursor->position.x, cursor->position.y);
  if (!at) return;
  m_pointer = at;
  m_news |= PM_SOURCE_POINTER;
}

bool CastStream::HoldsPixels(const pw_buffer *buffer) const {
  const spa_buffer *b = buffer->buffer;
  if (m_format.size.width == 0 || b->n_datas < 1 || b->datas[0].data == nullptr || b->datas[0].chunk == nullptr) {
    return false;
  }
  const auto *header =
      static_cast<const spa_meta_header *>(spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
  if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0) return false;
  const spa_chunk &chunk = *b->datas[0].chunk;
  return chunk.size > 0 && (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) == 0;
}

std::optional<Frame> CastStream::Latest() const {
  if (!m_held) return std::nullopt;
  const spa_data &d = m_held->buffer->datas[0];
  const std::size_t width = m_format.size.width, height = m_format.size.height;
  const std::size_t stride = d.chunk->stride > 0 ? std::size_t(d.chunk->stride) : width * 4;
  const std::size_t offset = d.chunk->offset;
  // The whole frame inside the mapping, as told, before any of it is read.
  if (stride < width * 4 || offset > d.maxsize || (height - 1) * stride + width * 4 > d.maxsize - offset) {
    return std::nullopt;
  }
  return Frame{static_cast<const std::uint8_t *>(d.data) + offset, int(width), int(height), stride, m_rgb};
}

}  // namespace pm::portal
