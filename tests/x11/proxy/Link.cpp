// SPDX-License-Identifier: MIT
#include "Link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace x11_proxy {

// Carries an X connection between a client and a server, bytes and file descriptors alike, and
// alters the answers on the way. FromClient passes requests on unchanged while ParseClient numbers
// them and queues them in m_pending; FromServer splits the server's stream into packets, and
// Answer matches replies to that queue and edits them. Both only fill the other end's out buffer,
// which Flush then sends. Extension names learned from QueryExtension replies identify later
// requests by their major opcode.
Fd &Fd::operator=(Fd &&other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = other.Release();
  }
  return *this;
}
Fd::~Fd() {
  if (m_fd >= 0) close(m_fd);
}
// The caller owns the descriptor from here on; the -1 left behind keeps the destructor from
// closing it.
int Fd::Release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

namespace {

constexpr std::size_t kMostFds = 16;
constexpr std::size_t kMostPending = 1 << 16;  // requests that may wait for an answer

}  // namespace

// False means the peer is gone or the socket failed; having nothing to read yet is still true.
bool End::Receive(std::vector<Fd> &fds) {
  std::uint8_t buffer[1 << 16];
  iovec io{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostFds)];
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t n = recvmsg(socket.Get(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  if (n == 0) return false;
  for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The length counts the header too: with a 16-byte header, 24 means (24 - 16) / 4 = 2
    // descriptors.
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      fds.emplace_back(fd);
    }
  }
  in.insert(in.end(), buffer, buffer + n);
  return true;
}

// True does not mean all was sent: when the socket is full, the rest stays in out for a later
// call. Descriptors travel with bytes, so with out empty they wait.
bool End::Send() {
  while (!out.empty()) {
    iovec io{out.data(), out.size()};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostFds)];
    const std::size_t count = std::min(fdsOut.size(), kMostFds);
    if (count > 0) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
      cmsghdr *c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int) * count);
      for (std::size_t i = 0; i < count; ++i) {
        const int fd = fdsOut[i].Get();
        std::memcpy(CMSG_DATA(c) + i * sizeof(int), &fd, sizeof fd);
      }
    }
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t n = sendmsg(socket.Get(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    // The descriptors went with the first byte taken, so they are dropped even after a partial
    // write; sent again, they would arrive twice.
    fdsOut.erase(fdsOut.begin(), fdsOut.begin() + static_cast<std::ptrdiff_t>(count));
    out.erase(out.begin(), out.begin() + n);
  }
  return true;
}

Link::Link(Fd client, Fd server, const Alterations &alterations, RequestLog &log, int connection)
    : m_alterations(alterations), m_log(log), m_connection(connection) {
  m_client.socket = std::move(client);
  m_server.socket = std::move(server);
}

bool Link::FromClient() {
  if (m_cut) return true;  // what comes after the cut is not passed on
  if (!m_client.Receive(m_server.fdsOut)) return false;
  return ParseClient();
}

// On false, the last answers may still be in the client's out buffer, and it takes a Flush to send
// them.
bool Link::FromServer() {
  std::vector<Fd> fds;
  if (!m_server.Receive(fds)) {
    // What the server said before it went still reaches the client.
    ParseServer();
    return false;
  }
  for (Fd &fd : fds) m_client.fdsOut.push_back(std::move(fd));
  ParseServer();
  return true;
}

bool Link::Flush(bool toClient) {
  End &end = toClient ? m_client : m_server;
  if (!end.Send()) return false;
  // A cut: once the request has reached the server, both ends go.
  return !(m_cut && m_server.out.empty());
}

// Shuts just the reading half, so answers can still be written to the client.
void Link::Deafen() {
  shutdown(m_client.socket.Get(), SHUT_RD);
  m_deaf = true;
}

bool Link::ParseClient() {
  End &c = m_client;
  const auto take = [&](std::size_t size) {
    m_server.out.insert(m_server.out.end(), c.in.begin() + static_cast<std::ptrdiff_t>(c.read),
                        c.in.begin() + static_cast<std::ptrdiff_t>(c.read + size));
    c.read += size;
  };
  bool ok = true;
  while (!m_cut) {
    const std::size_t left = c.in.size() - c.read;
    const std::uint8_t *at = c.in.data() + c.read;
    const auto word = [&](std::size_t offset, int size) {
      std::uint32_t v = 0;
      for (int i = size - 1; i >= 0; --i) v = v << 8 | at[offset + static_cast<std::size_t>(i)];
      return v;
    };
    if (!m_clientSetup) {
      if (left < 12) break;
      if (at[0] != 'l') {  // a big-endian client
        ok = false;
        break;
      }
      const std::size_t size = 12 + Pad4(word(6, 2)) + Pad4(word(8, 2));
      if (left < size) break;
      take(size);
      m_clientSetup = true;
      continue;
    }
    if (left < 4) break;
    std::size_t size = word(2, 2) * std::size_t{4};
    if (size == 0) {  // BIG-REQUESTS: the length in the next word
      if (left < 8) break;
      size = word(4, 4) * std::size_t{4};
      if (size < 8) {
        ok = false;
        break;
      }
    }
    if (left < size) break;
    Request r;
    r.sequence = ++m_sequence;
    r.major = at[0];
    r.minor = at[1];
    if (const auto it = m_extensions.find(r.major); it != m_extensions.end()) r.extension = it->second;
    if (r.major == kQueryExtension && size >= 8) {
      r.queried.assign(reinterpret_cast<const char *>(at + 8), std::min<std::size_t>(word(4, 2), size - 8));
    }
    take(size);
    for (const RequestKind &kind : m_alterations.cutAfter) m_cut = m_cut || Is(r, kind);
    for (const RequestKind &kind : m_alterations.errorAfter) {
      if (!Is(r, kind)) continue;
      Bytes error(32, 0);
      error[1] = m_alterations.errorCode;
      Put(error, 2, 2, r.sequence);
      Put(error, 4, 4, kUnexpectedValue);
      Put(error, 8, 2, r.extension.empty() ? 0 : r.minor);
      error[10] = r.major;
      m_errors.push_back(std::move(error));
      ++m_altered;
      break;
    }
    m_log.Add(m_connection, r, m_answers);
    m_pending.push_back(std::move(r));
    if (m_pending.size() > kMostPending) m_pending.pop_front();
  }
  c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(c.read));
  c.read = 0;
  return ok;
}

void Link::ParseServer() {
  End &s = m_server;
  if (m_cut) {
    s.in.clear();
    return;
  }
  std::size_t pos = 0;
  for (;;) {
    const std::size_t left = s.in.size() - pos;
    std::size_t size = 0;
    if (!m_serverSetup) {
      if (left < 8) break;
      size = 8 + Get(s.in, pos + 6, 2) * std::size_t{4};
    } else {
      if (left < 32) break;
      const std::uint8_t type = s.in[pos] & 0x7F;
      size = 32;
      if (s.in[pos] == 1 || type == 35) size += Get(s.in, pos + 4, 4) * std::size_t{4};  // a reply, a generic event
    }
    if (left < size) break;
    const auto from = s.in.begin() + static_cast<std::ptrdiff_t>(pos);
    if (m_serverSetup && (s.in[pos] & 0x7F) != 11) SendErrorsBefore(static_cast<std::uint16_t>(Get(s.in, pos + 2, 2)));
    if (!m_serverSetup || s.in[pos] > 1) {
      m_client.out.insert(m_client.out.end(), from, from + static_cast<std::ptrdiff_t>(size));
      m_serverSetup = true;
    } else {
      Bytes packet(from, from + static_cast<std::ptrdiff_t>(size));
      Answer(packet);
      m_client.out.insert(m_client.out.end(), packet.begin(), packet.end());
      ++m_answers;
    }
    pos += size;
  }
  s.in.erase(s.in.begin(), s.in.begin() + static_cast<std::ptrdiff_t>(pos));
}

// The server's packets carry the number of the last request it took: an
// added error goes before the first one past its own request.
void Link::SendErrorsBefore(std::uint16_t sequence) {
  // The signed 16-bit difference survives the wrap: packet 2 against error 65535 gives 3, so the
  // error goes. An equal number counts as well, which puts the error ahead of the request's own
  // reply.
  while (!m_errors.empty() && static_cast<std::int16_t>(sequence - Get(m_errors.front(), 2, 2)) >= 0) {
    m_client.out.insert(m_client.out.end(), m_errors.front().begin(), m_errors.front().end());
    m_errors.pop_front();
  }
}

// A reply or an error: the request it answers, and the case's edits of a reply.
void Link::Answer(Bytes &packet) {
  const auto sequence = static_cast<std::uint16_t>(Get(packet, 2, 2));
  // Answers come in the order of the requests: those before this one's
  // will have none now.
  while (!m_pending.empty() && m_pending.front().sequence != sequence) m_pending.pop_front();
  if (m_pending.empty() || packet[0] != 1) return;
  m_log.Replied(m_connection, sequence);
  const Request &request = m_pending.front();
  if (request.major == kQueryExtension && packet[8] != 0) m_extensions[packet[9]] = request.queried;
  bool altered = false;
  for (const ReplyRule &rule : m_alterations.replies) {
    if (!Is(request, rule.kind)) continue;
    const Bytes before = packet;
    rule.edit(packet, request);
    altered = altered || packet != before;
  }
  if (!altered) return;
  ++m_altered;
  if (packet[0] == 0) packet.resize(32);
  else Put(packet, 4, 4, static_cast<std::uint32_t>((packet.size() - 32) / 4));
}

}  // namespace x11_proxy
