// SPDX-License-Identifier: MIT
// What a test sees of a client's traffic through the proxy, from when it
// starts the log: every connection's requests in order, each with the
// flight it went in (how many answers the proxy had passed to that client
// before it took the request) and whether the server replied. Requests of
// one flight were sent without the client hearing anything between them;
// a flight of requests that are replied to is one round trip.
#pragma once

#include "Wire.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace x11_proxy {

struct LoggedRequest {
  int connection = 0;  // the proxy's connections, counted from 1 as they came
  Request request;
  std::uint64_t flight = 0;
  bool replied = false;
};

class RequestLog {
 public:
  void Start() {
    const std::lock_guard lock(m_mutex);
    m_on = true;
    m_requests.clear();
  }
  void Add(int connection, const Request &request, std::uint64_t flight) {
    const std::lock_guard lock(m_mutex);
    if (m_on) m_requests.push_back({connection, request, flight, false});
  }
  // The reply to the latest request of `sequence` on `connection`.
  void Replied(int connection, std::uint16_t sequence) {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
      if (it->connection != connection || it->request.sequence != sequence) continue;
      it->replied = true;
      return;
    }
  }
  std::vector<LoggedRequest> Requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
  }

 private:
  mutable std::mutex m_mutex;
  bool m_on = false;
  std::vector<LoggedRequest> m_requests;
};

}  // namespace x11_proxy
