// SPDX-License-Identifier: MIT
#include "drivers/portal/CastSession.h"

#include <algorithm>
#include <fcntl.h>

#include <cstring>
#include <memory>

namespace pm::portal {

namespace {

constexpr const char *kPortal = "org.freedesktop.portal.Desktop";
constexpr const char *kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char *kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr std::uint32_t kMonitor = 1;
constexpr std::uint32_t kCursorMetadata = 4;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// Restore tokens came with the portal's fourth version.
constexpr std::uint32_t kTokenVersion = 4;
// More monitors than any desk has: a portal that tells more is not believed.
constexpr std::size_t kMaxStreams = 16;

struct MessageUnref {
  void operator()(sd_bus_message *m) const { sd_bus_message_unref(m); }
};

// A portal's answer, read only as far as it is well formed.
class Reader {
 public:
  explicit Reader(sd_bus_message *m) : m_m(m) {}
  bool Enter(char type, const char *contents) { return Ok(sd_bus_message_enter_container(m_m, type, contents)) > 0; }
  bool Exit() { return Ok(sd_bus_message_exit_container(m_m)) >= 0; }
  bool Skip(const char *types) { return Ok(sd_bus_message_skip(m_m, types)) >= 0; }
  template <typename... T>
  bool Read(const char *types, T *...out) {
    return Ok(sd_bus_message_read(m_m, types, out...)) > 0;
  }
  bool Good() const { return m_good; }

 private:
  int Ok(int r) {
    if (r < 0) m_good = false;
    return r;
  }
  sd_bus_message *m_m;
  bool m_good = true;
};

// Each `{sv}` of a dictionary in turn, its key handed to `entry`, which
// reads the variant or leaves it to be skipped.
template <typename Entry>
bool ForEachEntry(Reader &r, Entry entry) {
  if (!r.Enter('a', "{sv}")) return false;
  while (r.Enter('e', "sv")) {
    const char *key = nullptr;
    if (!r.Read("s", &key)) return false;
    if (!entry(std::string_view(key)) && !r.Skip("v")) return false;
    if (!r.Exit()) return false;
  }
  return r.Good() && r.Exit();
}

bool ReadPair(Reader &r, int *a, int *b) {
  std::int32_t x = 0, y = 0;
  if (!r.Enter('v', "(ii)") || !r.Read("(ii)", &x, &y) || !r.Exit()) return false;
  *a = x;
  *b = y;
  return true;
}

}  // namespace

CastSession::CastSession(std::optional<std::string> token) : m_token(std::move(token)) {
  if (sd_bus_open_user(&m_bus) < 0) {
    Fail(State::Absent, "no session bus");
    return;
  }
  const char *unique = nullptr;
  if (sd_bus_get_unique_name(m_bus, &unique) < 0 || unique == nullptr || unique[0] != ':') {
    Fail(State::Absent, "no session bus");
    return;
  }
  // ":1.42" is "1_42" in a request's path.
  m_sender = unique + 1;
  std::replace(m_sender.begin(), m_sender.end(), '.', '_');
  m_step = Step::Version;
  if (sd_bus_call_method_async(m_bus, &m_call, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "GetAll",
                               &CastSession::OnReply, this, "s", kScreenCast) < 0) {
    Fail(State::Absent, "no ScreenCast portal on the session bus");
    return;
  }
  sd_bus_flush(m_bus);
  m_changed = false;
}

CastSession::~CastSession() {
  sd_bus_slot_unref(m_call);
  sd_bus_slot_unref(m_response);
  sd_bus_slot_unref(m_closed);
  if (m_bus && !m_session.empty()) {
    sd_bus_call_method_async(m_bus, nullptr, kPortal, m_session.c_str(), "org.freedesktop.portal.Session", "Close",
                             nullptr, nullptr, "");
    sd_bus_flush(m_bus);
  }
  sd_bus_flush_close_unref(m_bus);
}

int CastSession::Fd() const { return m_bus ? sd_bus_get_fd(m_bus) : -1; }

bool CastSession::Dispatch() {
  m_changed = false;
  if (!m_bus) return false;
  for (;;) {
    const int r = sd_bus_process(m_bus, nullptr);
    if (r < 0) {
      Fail(m_state == State::Ready ? State::Closed : State::Failed, "the session bus went away");
      break;
    }
    if (r == 0) break;
  }
  sd_bus_flush(m_bus);
  return m_changed;
}

void CastSession::Fail(State state, std::string problem) {
  if (m_state != State::Asking && m_state != State::Ready) return;
  m_state = state;
  m_problem = std::move(problem);
  m_changed = true;
}

int CastSession::OnReply(sd_bus_message *m, void *self, sd_bus_error *) {
  return static_cast<CastSession *>(self)->Replied(m);
}

int CastSession::OnResponse(sd_bus_message *m, void *self, sd_bus_error *) {
  return static_cast<CastSession *>(self)->Responded(m);
}

int CastSession::OnClosed(sd_bus_message *, void *self, sd_bus_error *) {
  auto *session = static_cast<CastSession *>(self);
  session->Fail(State::Closed, "the screen cast was stopped");
  return 0;
}

// A method's own reply: the portal's properties, a request's handle (its
// Response comes later), or the PipeWire connection.
int CastSession::Replied(sd_bus_message *m) {
  m_call = sd_bus_slot_unref(m_call);
  if (const sd_bus_error *e = sd_bus_message_get_error(m)) {
    // A token the portal refuses outright (not one of its own): asked again without it.
    if (m_step == Step::Select && m_token) {
      m_token.reset();
      Ask(Step::Select);
      return 0;
    }
    const bool absent = m_step == Step::Version;
    Fail(absent ? State::Absent : State::Failed,
         absent ? "no ScreenCast portal on the session bus"
                : std::string("the ScreenCast portal failed: ") + (e->message ? e->message : e->name));
    return 0;
  }
  if (m_step == Step::Version) {
    CheckVersion(m);
  } else if (m_step == Step::Remote) {
    int fd = -1;
    if (sd_bus_message_read(m, "h", &fd) <= 0 || fd < 0) {
      Fail(State::Failed, "the ScreenCast portal gave no PipeWire connection");
      return 0;
    }
    m_remote = UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 3));
    if (!m_remote) {
      Fail(State::Failed, "the ScreenCast portal's PipeWire connection cannot be kept");
      return 0;
    }
    m_state = State::Ready;
    m_changed = true;
  }
  return 0;
}

void CastSession::CheckVersion(sd_bus_message *m) {
  Reader r(m);
  std::uint32_t cursorModes = 0, version = 0;
  const bool read = ForEachEntry(r, [&](std::string_view key) {
    if (key == "AvailableCursorModes") return r.Enter('v', "u") && r.Read("u", &cursorModes) && r.Exit();
    if (key == "version") return r.Enter('v', "u") && r.Read("u", &version) && r.Exit();
    return false;
  });
  if (!read || (cursorModes & kCursorMetadata) == 0) {
    Fail(State::Absent, "the ScreenCast portal does not tell where the pointer is");
    return;
  }
  if (version < kTokenVersion) m_token.reset();
  m_tokens = version >= kTokenVersion;
  Ask(Step::Create);
}

sd_bus_message *CastSession::NewCall(const char *member) {
  sd_bus_message *call = nullptr;
  if (sd_bus_message_new_method_call(m_bus, &call, kPortal, kPortalPath, kScreenCast, member) < 0) return nullptr;
  return call;
}

void CastSession::Ask(Step step) {
  m_step = step;
  m_response = sd_bus_slot_unref(m_response);
  const std::string handle = "zoomlet" + std::to_string(++m_serial);
  const std::string request = std::string(kPortalPath) + "/request/" + m_sender + "/" + handle;
  if (step != Step::Remote &&
      sd_bus_match_signal_async(m_bus, &m_response, nullptr, request.c_str(), "org.freedesktop.portal.Request",
                                "Response", &CastSession::OnResponse, nullptr, this) < 0) {
    Fail(State::Failed, "cannot hear the ScreenCast portal's answers");
    return;
  }
  static constexpr const char *kMembers[] = {"", "CreateSession", "SelectSources", "Start", "OpenPipeWireRemote"};
  std::unique_ptr<sd_bus_message, MessageUnref> call(NewCall(kMembers[static_cast<int>(step)]));
  int r = call ? 0 : -1;
  const auto ok = [&r](int v) {
    if (r >= 0 && v < 0) r = v;
  };
  sd_bus_message *c = call.get();
  if (call && step != Step::Create) ok(sd_bus_message_append(c, "o", m_session.c_str()));
  if (call && step == Step::Start) ok(sd_bus_message_append(c, "s", ""));
  if (call) ok(sd_bus_message_open_container(c, 'a', "{sv}"));
  if (call && step != Step::Remote) ok(sd_bus_message_append(c, "{sv}", "handle_token", "s", handle.c_str()));
  if (call && step == Step::Create) {
    ok(sd_bus_message_append(c, "{sv}", "session_handle_token", "s", handle.c_str()));
  }
  if (call && step == Step::Select) {
    ok(sd_bus_message_append(c, "{sv}", "types", "u", kMonitor));
    ok(sd_bus_message_append(c, "{sv}", "multiple", "b", 1));
    ok(sd_bus_message_append(c, "{sv}", "cursor_mode", "u", kCursorMetadata));
    if (m_tokens) ok(sd_bus_message_append(c, "{sv}", "persist_mode", "u", kPersistUntilRevoked));
    if (m_token) ok(sd_bus_message_append(c, "{sv}", "restore_token", "s", m_token->c_str()));
  }
  if (call) ok(sd_bus_message_close_container(c));
  if (r >= 0) r = sd_bus_call_async(m_bus, &m_call, c, &CastSession::OnReply, this, 0);
  if (r < 0) Fail(State::Failed, "cannot ask the ScreenCast portal");
}

int CastSession::Responded(sd_bus_message *m) {
  std::uint32_t code = 2;
  if (sd_bus_message_read(m, "u", &code) <= 0) code = 2;
  if (code == 1) {
    Fail(State::Cancelled, "the screen cast was not allowed");
    return 0;
  }
  if (code != 0) {
    Fail(State::Failed, "the ScreenCast portal ended the request");
    return 0;
  }
  TakeResults(m);
  if (m_state != State::Asking) return 0;
  switch (m_step) {
    case Step::Create:
      if (m_session.empty()) return Fail(State::Failed, "the ScreenCast portal made no session"), 0;
      if (sd_bus_match_signal_async(m_bus, &m_closed, nullptr, m_session.c_str(), "org.freedesktop.portal.Session",
                                    "Closed", &CastSession::OnClosed, nullptr, this) < 0) {
        return Fail(State::Failed, "cannot hear the ScreenCast portal's answers"), 0;
      }
      Ask(Step::Select);
      break;
    case Step::Select:
      Ask(Step::Start);
      break;
    case Step::Start:
      if (m_streams.empty()) return Fail(State::Failed, "the ScreenCast portal gave no monitor"), 0;
      Ask(Step::Remote);
      break;
    default:
      break;
  }
  return 0;
}

void CastSession::TakeResults(sd_bus_message *m) {
  Reader r(m);
  const bool read = ForEachEntry(r, [&](std::string_view key) {
    if (key == "session_handle" && m_step == Step::Create) {
      const char *handle = nullptr;
      // Older portals give the handle as a string, newer ones as an object path.
      const char *contents = nullptr;
      if (sd_bus_message_peek_type(m, nullptr, &contents) < 0 || contents == nullptr) return false;
      const char *sig = std::strcmp(contents, "o") == 0 ? "o" : "s";
      if (!r.Enter('v', sig) || !r.Read(sig, &handle) || !r.Exit()) return false;
      m_session = handle ? handle : "";
      return true;
    }
    if (key == "restore_token" && m_step == Step::Start) {
      const char *token = nullptr;
      if (!r.Enter('v', "s") || !r.Read("s", &token) || !r.Exit()) return false;
      if (token) m_handedBack = token;
      return true;
    }
    if (key == "streams" && m_step == Step::Start) {
      ReadStreams(m);
      return true;
    }
    return false;
  });
  if (!read) Fail(State::Failed, "the ScreenCast portal's answer cannot be read");
}

void CastSession::ReadStreams(sd_bus_message *m) {
  Reader r(m);
  if (!r.Enter('v', "a(ua{sv})") || !r.Enter('a', "(ua{sv})")) return;
  while (r.Enter('r', "ua{sv}")) {
    CastStreamInfo info;
    bool sized = false;
    if (!r.Read("u", &info.node)) return;
    const bool read = ForEachEntry(r, [&](std::string_view key) {
      if (key == "position") return ReadPair(r, &info.layout.x, &info.layout.y);
      if (key == "size") return sized = ReadPair(r, &info.layout.width, &info.layout.height);
      return false;
    });
    if (!read || !r.Exit()) return;
    if (info.node != 0 && sized && !info.layout.Empty() && m_streams.size() < kMaxStreams) {
      m_streams.push_back(info);
    }
  }
  r.Exit();
  r.Exit();
}

}  // namespace pm::portal
