// SPDX-License-Identifier: MIT
// The ScreenCast portal's conversation, on the session bus through sd-bus:
// whether the portal gives the pointer as metadata, then CreateSession,
// SelectSources (every monitor, `multiple`, the pointer as metadata, a
// restore token kept until revoked), Start (where the dialog shows) and
// OpenPipeWireRemote. Each step's answer is a Request's Response signal,
// subscribed before the step is sent. Nothing waits: each answer is read
// when the bus's socket says so.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "drivers/portal/RestoreToken.h"
#include "drivers/portal/StreamPlace.h"

namespace pm::portal {

struct CastStreamInfo {
  std::uint32_t node = 0;
  Rect layout;  // the portal's position and size
};

class CastSession {
 public:
  enum class State { Asking, Ready, Cancelled, Absent, Failed, Closed };

  // Starts asking (sends the first question) with the token a former start left.
  explicit CastSession(std::optional<std::string> token);
  ~CastSession();
  CastSession(const CastSession &) = delete;
  CastSession &operator=(const CastSession &) = delete;

  int Fd() const;
  // Reads and handles whatever the bus has; true when the state changed.
  bool Dispatch();

  State GetState() const { return m_state; }
  const std::string &Problem() const { return m_problem; }
  // Ready: the streams, the PipeWire connection (taken once) and the new token.
  const std::vector<CastStreamInfo> &Streams() const { return m_streams; }
  UniqueFd TakeRemote() { return std::move(m_remote); }
  const std::optional<std::string> &HandedBack() const { return m_handedBack; }
  bool SentToken() const { return m_token.has_value(); }

 private:
  enum class Step { Version, Create, Select, Start, Remote };

  static int OnReply(sd_bus_message *m, void *self, sd_bus_error *error);
  static int OnResponse(sd_bus_message *m, void *self, sd_bus_error *error);
  static int OnClosed(sd_bus_message *m, void *self, sd_bus_error *error);
  int Replied(sd_bus_message *m);
  int Responded(sd_bus_message *m);
  void Fail(State state, std::string problem);
  void CheckVersion(sd_bus_message *m);
  // Sends the method of `step` with a fresh request's handle token, after
  // subscribing to that request's Response.
  void Ask(Step step);
  sd_bus_message *NewCall(const char *member);
  void TakeResults(sd_bus_message *m);
  void ReadStreams(sd_bus_message *m);

  sd_bus *m_bus = nullptr;
  sd_bus_slot *m_call = nullptr;
  sd_bus_slot *m_response = nullptr;
  sd_bus_slot *m_closed = nullptr;
  State m_state = State::Asking;
  Step m_step = Step::Version;
  unsigned m_serial = 0;
  std::string m_sender;  // our unique name as a request path's element
  std::string m_session;
  std::optional<std::string> m_token;
  bool m_tokens = false;  // the portal keeps consent
  std::optional<std::string> m_handedBack;
  std::vector<CastStreamInfo> m_streams;
  UniqueFd m_remote;
  std::string m_problem;
  bool m_changed = false;
};

}  // namespace pm::portal
