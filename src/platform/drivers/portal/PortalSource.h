// SPDX-License-Identifier: MIT
// The screen source of the ScreenCast portal: the conversation with the
// portal (CastSession), then one stream a monitor (CastStream), each placed
// on X's root (StreamPlace); the consent kept (RestoreToken). The bus's and
// the streams' sockets wait behind one descriptor for the driver's poll.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "drivers/portal/CastSession.h"
#include "drivers/portal/CastStream.h"
#include "drivers/portal/RestoreToken.h"
#include "drivers/portal/ScreenSource.h"

namespace pm::portal {

class PortalSource {
 public:
  PortalSource(int rootWidth, int rootHeight);

  int Fd() const { return m_ready.Get(); }
  std::uint32_t Dispatch();
  PmSourceState State() const { return m_state; }
  const std::string &Problem() const { return m_problem; }
  std::optional<Point> Pointer() const { return m_pointer; }
  void Read(const Rect &block, std::uint32_t *out) const;

 private:
  void Watch(int fd);
  void FollowState(std::uint32_t &news);
  void StartStreams();
  void End(PmSourceState state, std::string problem);

  int m_rootWidth;
  int m_rootHeight;
  TokenStore m_tokens;
  UniqueFd m_ready;  // epoll: the bus, then PipeWire
  CastSession m_session;
  std::unique_ptr<CastConnection> m_connection;
  std::vector<std::unique_ptr<CastStream>> m_streams;  // before the connection goes
  PmSourceState m_state = PM_SOURCE_ASKING;
  std::string m_problem;
  std::optional<Point> m_pointer;
};

}  // namespace pm::portal
