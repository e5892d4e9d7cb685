// SPDX-License-Identifier: MIT
#include "XProxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace x11_proxy {

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

sockaddr_un Address(const std::string &path, bool abstract) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // An abstract name starts with a zero byte and has no file.
  path.copy(a.sun_path + (abstract ? 1 : 0), sizeof a.sun_path - 2);
  return a;
}

// Counts the name's bytes exactly, since every byte within the length belongs to an abstract name,
// trailing zeros too. On Linux "/tmp/.X11-unix/X300" gives 2 + 19 + 1 = 22.
socklen_t Length(const std::string &path, bool abstract) {
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
}

// ":N" or ":N.S" to N.
int DisplayNumber(const std::string &display) {
  const auto colon = display.find(':');
  if (colon == std::string::npos) throw std::invalid_argument("no display number in \"" + display + "\"");
  return std::stoi(display.substr(colon + 1));
}

// Takes display `n` the way X servers do, by its lock file, so that no
// server started later picks it.
bool Lock(int n, std::string &path) {
  path = "/tmp/.X" + std::to_string(n) + "-lock";
  // O_EXCL makes the look and the claim one step: of two processes after the same number, only one
  // creates the file.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (fd < 0) return false;
  char pid[16];
  const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
  const bool written = write(fd, pid, static_cast<std::size_t>(length)) == length;
  close(fd);
  if (!written) unlink(path.c_str());
  return written;
}

}  // namespace

XProxy::XProxy(const std::string &upstream, Alterations alterations)
    : m_alterations(std::move(alterations)),
      m_upstreamPath("/tmp/.X11-unix/X" + std::to_string(DisplayNumber(upstream))) {
  // As every test server takes its display (tests/x11/xvfb.sh): from
  // ZOOMLET_XVFB_BASE up when it is set, so that runs given bases apart
  // keep to numbers of their own; else from one that this process's id
  // picks, away from the lowest ones that servers take.
  const char *base = std::getenv("ZOOMLET_XVFB_BASE");
  const bool based = base != nullptr && *base != '\0';
  const int first = based ? std::stoi(base) : 300;
  const int count = based ? 64 : 400;
  for (int tried = 0; tried < count && m_number < 0; ++tried) {
    const int n = first + (based ? tried : (getpid() + tried) % count);
    struct stat st {};
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0 || !Lock(n, m_lockPath)) continue;
    Fd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    const sockaddr_un a = Address(name, true);
    if (bind(listener.Get(), reinterpret_cast<const sockaddr *>(&a), Length(name, true)) == 0 &&
        listen(listener.Get(), 8) == 0) {
      m_number = n;
      m_listener = std::move(listener);
    } else {
      unlink(m_lockPath.c_str());
    }
  }
  if (m_number < 0) throw std::runtime_error("no free display for the proxy");
  m_display = ":" + std::to_string(m_number);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
  m_wakeRead = Fd(wake[0]);
  m_wakeWrite = Fd(wake[1]);
  m_thread = std::thread([this] { Run(); });
}

XProxy::~XProxy() {
  // Set before the wake, so that the woken thread finds it; the join then comes before anything
  // Run uses is destroyed.
  m_stop = true;
  Wake();
  m_thread.join();
  unlink(m_lockPath.c_str());
}

void XProxy::Stall(std::chrono::milliseconds ms) {
  m_stallUntil = NowMs() + ms.count();
  Wake();
}

// Both are done by the proxy's thread; they return once it has.
void XProxy::CutNow() {
  // The flag is also the answer: Run clears it after counting and dropping the links, so Cuts() is
  // up to date on return.
  m_cutNow = true;
  Wake();
  while (m_cutNow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void XProxy::StopTakingRequests() {
  m_deaf = true;
  Wake();
  while (m_deaf) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void XProxy::Wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(m_wakeWrite.Get(), &byte, 1);
}

void XProxy::Accept() {
  Fd client(accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (client.Get() < 0) return;
  if (m_closed < m_alterations.closeFirst) {
    ++m_closed;
    return;  // closed as it goes
  }
  Fd server(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_un a = Address(m_upstreamPath, false);
  if (connect(server.Get(), reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) return;  // the client sees it go
  fcntl(server.Get(), F_SETFL, O_NONBLOCK);
  ++m_connections;
  m_links.push_back(std::make_unique<Link>(std::move(client), std::move(server), m_alterations, m_log, m_connections));
}

void XProxy::Run() {
  while (!m_stop) {
    const std::int64_t stalled = m_stallUntil - NowMs();
    std::vector<pollfd> fds{{m_wakeRead.Get(), POLLIN, 0}, {m_listener.Get(), POLLIN, 0}};
    for (const auto &link : m_links) {
      // During a stall neither writing to the client nor reading from the server is polled for; a
      // socket ready for either would end each poll at once and the loop would spin.
      const short toClient = !link->Client().out.empty() && stalled <= 0 ? POLLOUT : 0;
      const short toServer = link->Server().out.empty() ? 0 : POLLOUT;
      const short fromClient = link->Deaf() ? 0 : POLLIN;
      fds.push_back({link->Client().socket.Get(), static_cast<short>(fromClient | toClient), 0});
      fds.push_back({link->Server().socket.Get(), static_cast<short>((stalled > 0 ? 0 : POLLIN) | toServer), 0});
    }
    // A stall's end arrives on no descriptor, so it needs the timeout; everything else does, and
    // can wait forever.
    if (poll(fds.data(), fds.size(), stalled > 0 ? static_cast<int>(stalled) : -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Emptied before the flags are read: a flag raised later leaves a new byte, which ends the
      // next poll.
      while (read(m_wakeRead.Get(), drain, sizeof drain) > 0) {}
    }
    if (m_cutNow) {
      m_cuts += static_cast<int>(m_links.size());
      m_links.clear();
      m_cutNow = false;
      // The polled entries belong to links that are gone, so the round starts again.
      continue;
    }
    if (m_deaf) {
      for (const auto &link : m_links) link->Deafen();
      m_deaf = false;
    }
    if (fds[1].revents & POLLIN) Accept();
    // A link just accepted has no entries yet and waits a round: with two links polled there are 6
    // entries, and a third would need index 7.
    for (std::size_t i = 0; i < m_links.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
      Link &link = *m_links[i];
      const short client = fds[2 + 2 * i].revents;
      const short server = fds[2 + 2 * i + 1].revents;
      bool alive = true;
      if (client & (POLLIN | POLLHUP | POLLERR)) alive = link.FromClient() && alive;
      // The call stands left of the &&, so the server's last bytes are read even when the client's
      // side has just ended.
      if (server & (POLLIN | POLLHUP | POLLERR)) alive = link.FromServer() && alive;
      if (alive) alive = link.Flush(false);
      if (alive && NowMs() >= m_stallUntil) alive = link.Flush(true);
      m_altered += link.TakeAltered();
      if (!alive) {
        if (!link.Cut()) link.Flush(true);  // what the server said last
        m_cuts += link.Cut();
        // Only emptied here, as erasing would shift later links away from their polled entries.
        m_links[i].reset();
      }
    }
    std::erase(m_links, nullptr);
  }
}

}  // namespace x11_proxy
