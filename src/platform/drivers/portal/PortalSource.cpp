// SPDX-License-Identifier: MIT
#include "drivers/portal/PortalSource.h"

#include <sys/epoll.h>

#include <algorithm>

namespace pm::portal {

PortalSource::PortalSource(int rootWidth, int rootHeight)
    : m_rootWidth(rootWidth),
      m_rootHeight(rootHeight),
      m_ready(epoll_create1(EPOLL_CLOEXEC)),
      m_session(m_tokens.Load()) {
  Watch(m_session.Fd());
  std::uint32_t news = 0;
  FollowState(news);
}

void PortalSource::Watch(int fd) {
  if (fd < 0 || !m_ready) return;
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = fd;
  epoll_ctl(m_ready.Get(), EPOLL_CTL_ADD, fd, &e);
}

std::uint32_t PortalSource::Dispatch() {
  std::uint32_t news = 0;
  // Empties the descriptor: what it says is read from each socket below.
  std::array<epoll_event, 4> events{};
  epoll_wait(m_ready.Get(), events.data(), int(events.size()), 0);
  if (m_session.Dispatch()) news |= PM_SOURCE_STATE;
  if (m_connection) m_connection->Dispatch();
  for (const auto &stream : m_streams) {
    const std::uint32_t got = stream->TakeNews();
    news |= got & PM_SOURCE_PIXELS;
    if ((got & PM_SOURCE_POINTER) != 0 && stream->Pointer() != m_pointer) {
      m_pointer = stream->Pointer();
      news |= PM_SOURCE_POINTER;
    }
  }
  FollowState(news);
  return news;
}

void PortalSource::End(PmSourceState state, std::string problem) {
  m_streams.clear();
  m_connection.reset();
  m_pointer.reset();
  m_state = state;
  m_problem = std::move(problem);
}

// The state the session and the streams have come to.
void PortalSource::FollowState(std::uint32_t &news) {
  const PmSourceState before = m_state;
  if (m_state == PM_SOURCE_ASKING || m_state == PM_SOURCE_STREAMING) {
    switch (m_session.GetState()) {
      case CastSession::State::Asking:
        break;
      case CastSession::State::Ready:
        if (!m_connection) {
          m_tokens.Apply(AfterStart(StartOutcome::Granted, m_session.HandedBack()));
          StartStreams();
        }
        break;
      case CastSession::State::Cancelled:
        m_tokens.Apply(AfterStart(StartOutcome::Cancelled, std::nullopt));
        End(PM_SOURCE_REFUSED, m_session.Problem());
        break;
      case CastSession::State::Closed:
        End(PM_SOURCE_REFUSED, m_session.Problem());
        break;
      case CastSession::State::Absent:
        End(PM_SOURCE_ABSENT, m_session.Problem());
        break;
      case CastSession::State::Failed:
        m_tokens.Apply(AfterStart(StartOutcome::Failed, std::nullopt));
        End(PM_SOURCE_FAILED, m_session.Problem());
        break;
    }
  }
  if (m_connection && m_connection->Broken()) End(PM_SOURCE_FAILED, "the screen cast's PipeWire connection failed");
  if (!m_streams.empty() &&
      std::all_of(m_streams.begin(), m_streams.end(), [](const auto &s) { return s->Failed(); })) {
    End(PM_SOURCE_FAILED, "the screen cast's streams failed");
  }
  // Streaming from the first frame on, so that the view never shows the
  // black of a stream that has sent nothing yet.
  if (m_state == PM_SOURCE_ASKING &&
      std::any_of(m_streams.begin(), m_streams.end(), [](const auto &s) { return s->Latest().has_value(); })) {
    m_state = PM_SOURCE_STREAMING;
  }
  if (m_state != before) news |= PM_SOURCE_STATE;
}

void PortalSource::StartStreams() {
  m_connection = std::make_unique<CastConnection>(m_session.TakeRemote());
  if (m_connection->Broken()) return;
  Watch(m_connection->Fd());
  std::vector<Rect> layout;
  for (const CastStreamInfo &s : m_session.Streams()) layout.push_back(s.layout);
  const std::vector<Rect> onRoot = PlaceOnRoot(layout, m_rootWidth, m_rootHeight);
  for (std::size_t i = 0; i < onRoot.size(); ++i) {
    if (onRoot[i].Empty()) continue;
    m_streams.push_back(std::make_unique<CastStream>(*m_connection, m_session.Streams()[i].node, onRoot[i]));
  }
  m_connection->Dispatch();
}

void PortalSource::Read(const Rect &block, std::uint32_t *out) const {
  std::fill_n(out, std::size_t(block.width) * std::size_t(block.height), 0u);
  for (const auto &stream : m_streams) {
    if (const auto frame = stream->Latest()) CopyBlock(*frame, stream->Place(), block, out);
  }
}

}  // namespace pm::portal
