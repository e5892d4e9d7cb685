// SPDX-License-Identifier: MIT
// One client's connection through the test proxy, and the proxy's own
// connection to the server for it. It follows the protocol both ways: the
// client's requests (numbered as the server numbers them, and which
// extension each belongs to, learnt from the server's QueryExtension
// replies) and the server's 32-byte units (a reply's or a generic event's
// data counted by its length field), so that a reply can be altered as the
// case says and the client still reads a well-formed stream. File
// descriptors passed with the bytes (MIT-SHM AttachFd) go through too.
#pragma once

#include "Edits.h"
#include "RequestLog.h"

#include <deque>
#include <map>
#include <utility>

namespace x11_proxy {

// What a case does to every connection.
struct Alterations {
  std::vector<ReplyRule> replies{};
  // The connection is cut as soon as one of these has gone to the server.
  std::vector<RequestKind> cutAfter{};
  // Each of these, though the server took it, gets an error of this code
  // whose bad value is kUnexpectedValue.
  std::vector<RequestKind> errorAfter{};
  std::uint8_t errorCode = 0;
  // The first this many connections are closed as they come, before a
  // byte, as a server now and then closes one.
  int closeFirst = 0;
};

inline constexpr std::uint32_t kUnexpectedValue = 0xC0FFEE;

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(Fd &&other) noexcept : m_fd(other.Release()) {}
  Fd &operator=(Fd &&other) noexcept;
  ~Fd();
  int Get() const { return m_fd; }
  int Release();

 private:
  int m_fd = -1;
};

// Bytes and descriptors read from one end, and those waiting to be written to it.
struct End {
  Fd socket;
  Bytes in;
  Bytes out;
  std::vector<Fd> fdsOut;
  std::size_t read = 0;  // of `in`, the bytes already passed on

  // False once the other side is gone (or broke the protocol).
  bool Receive(std::vector<Fd> &fds);
  bool Send();
};

class Link {
 public:
  // The client's requests go to `log`, under `connection`.
  Link(Fd client, Fd server, const Alterations &alterations, RequestLog &log, int connection);

  End &Client() { return m_client; }
  End &Server() { return m_server; }
  // Reads from an end that is ready; false once the link is to end.
  bool FromClient();
  bool FromServer();
  // Writes what waits; false once the link is to end.
  bool Flush(bool toClient);
  // Replies altered and errors added since the last call.
  int TakeAltered() { return std::exchange(m_altered, 0); }
  bool Cut() const { return m_cut; }
  // Takes no more requests: the client's next write fails, its reads do not.
  void Deafen();
  bool Deaf() const { return m_deaf; }

 private:
  bool ParseClient();
  void ParseServer();
  void Answer(Bytes &packet);
  void SendErrorsBefore(std::uint16_t sequence);

  const Alterations &m_alterations;
  RequestLog &m_log;
  const int m_connection;
  std::uint64_t m_answers = 0;  // replies and errors passed to the client
  End m_client;
  End m_server;
  bool m_clientSetup = false;
  bool m_serverSetup = false;
  std::uint16_t m_sequence = 0;
  std::deque<Request> m_pending;                     // sent, and maybe not answered yet
  std::deque<Bytes> m_errors;                        // errorAfter's, until the server has answered past their request
  std::map<std::uint8_t, std::string> m_extensions;  // by major opcode
  int m_altered = 0;
  bool m_cut = false;
  bool m_deaf = false;
};

}  // namespace x11_proxy
