// SPDX-License-Identifier: MIT
// A test X proxy: a display of its own that a client connects to as to any
// X server (DISPLAY=:N, on the abstract local socket libxcb tries first),
// each connection passed on to a real server and its replies altered as
// the case says (Link). The connection setup, and with it the client's
// authorization, goes through unchanged. One thread polls every socket.
#pragma once

#include "Link.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace x11_proxy {

class XProxy {
 public:
  // Passes connections on to `upstream` (":N", a local server).
  XProxy(const std::string &upstream, Alterations alterations);
  ~XProxy();
  XProxy(const XProxy &) = delete;
  XProxy &operator=(const XProxy &) = delete;

  // The display to give the client, ":N".
  const std::string &Display() const { return m_display; }
  // The server's data reaches no client for `ms` from now (requests still go to it).
  void Stall(std::chrono::milliseconds ms);
  // Every connection ends now, as when the server goes away.
  void CutNow();
  // From now on the proxy takes no request: a client's next write fails
  // (EPIPE), while the server's answers still come.
  void StopTakingRequests();

  // Logs every connection's requests from now on, afresh (RequestLog).
  void StartLog() { m_log.Start(); }
  std::vector<LoggedRequest> Logged() const { return m_log.Requests(); }

  int Connections() const { return m_connections; }
  int Altered() const { return m_altered; }  // replies altered and errors added so far
  int Cuts() const { return m_cuts; }

 private:
  void Run();
  void Accept();
  void Wake();

  const Alterations m_alterations;
  std::string m_upstreamPath;
  int m_number = -1;
  std::string m_display;
  std::string m_lockPath;
  Fd m_listener;
  Fd m_wakeRead;
  Fd m_wakeWrite;
  RequestLog m_log;
  std::vector<std::unique_ptr<Link>> m_links;  // the proxy thread's alone
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_cutNow{false};
  std::atomic<bool> m_deaf{false};            // StopTakingRequests, not yet done
  std::atomic<std::int64_t> m_stallUntil{0};  // steady clock, in ms
  std::atomic<int> m_connections{0};
  std::atomic<int> m_altered{0};
  std::atomic<int> m_cuts{0};
  int m_closed = 0;  // connections closed at once (closeFirst), the proxy thread's alone
  std::thread m_thread;
};

}  // namespace x11_proxy
