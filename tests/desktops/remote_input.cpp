// SPDX-License-Identifier: MIT
// remote_input STEP...: acts as a person at a GNOME Wayland session
// (mutter), through mutter's RemoteDesktop interface on the session bus;
// how the session test answers the screen-cast dialog and moves the
// pointer over native windows. The steps, in order:
//   key:KEYSYM   presses and releases a key (0xff1b Escape, 0xff0d Return)
//   to:X,Y       puts the pointer at X,Y (pushed into the corner first, then moved)
//   by:DX,DY     moves the pointer
//   click        presses and releases the left button
//   wait:MS      waits
// Exits 0 when every step went, 1 otherwise, naming why.
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr const char *kMutter = "org.gnome.Mutter.RemoteDesktop";
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT

class Session {
 public:
  bool Open() {
    if (sd_bus_open_user(&m_bus) < 0) return Fail("no session bus", 0);
    sd_bus_message *reply = nullptr;
    int r = sd_bus_call_method(m_bus, kMutter, "/org/gnome/Mutter/RemoteDesktop", kMutter, "CreateSession", &m_error,
                               &reply, "");
    if (r < 0) return Fail("CreateSession", r);
    const char *path = nullptr;
    r = sd_bus_message_read(reply, "o", &path);
    if (r < 0) return Fail("CreateSession", r);
    m_session = path;
    sd_bus_message_unref(reply);
    return Call("Start", "");
  }
  ~Session() {
    if (!m_session.empty()) Call("Stop", "");
    sd_bus_error_free(&m_error);
    sd_bus_flush_close_unref(m_bus);
  }

  template <typename... T>
  bool Call(const char *member, const char *types, T... args) {
    const std::string iface = std::string(kMutter) + ".Session";
    const int r =
        sd_bus_call_method(m_bus, kMutter, m_session.c_str(), iface.c_str(), member, &m_error, nullptr, types, args...);
    return r >= 0 || Fail(member, r);
  }

 private:
  bool Fail(const char *what, int r) {
    std::fprintf(stderr, "remote_input: %s: %s\n", what, m_error.message ? m_error.message : std::to_string(r).c_str());
    return false;
  }

  sd_bus *m_bus = nullptr;
  sd_bus_error m_error{};  // SD_BUS_ERROR_NULL, which C++ cannot spell (a compound literal)
  std::string m_session;
};

bool Move(Session &s, double dx, double dy) { return s.Call("NotifyPointerMotionRelative", "dd", dx, dy); }

bool Step(Session &s, const std::string &step) {
  const auto colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
  double x = 0, y = 0;
  if ((verb == "to" || verb == "by") && std::sscanf(arg.c_str(), "%lf,%lf", &x, &y) != 2) return false;
  if (verb == "wait") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
    return true;
  }
  if (verb == "key") {
    const auto keysym = static_cast<std::uint32_t>(std::stoul(arg, nullptr, 0));
    return s.Call("NotifyKeyboardKeysym", "ub", keysym, 1) && s.Call("NotifyKeyboardKeysym", "ub", keysym, 0);
  }
  if (verb == "click") {
    return s.Call("NotifyPointerButton", "ib", kLeftButton, 1) && s.Call("NotifyPointerButton", "ib", kLeftButton, 0);
  }
  if (verb == "by") return Move(s, x, y);
  // No absolute place without a stream of the session's own: into the
  // top-left corner, which stops the pointer, and from there. Mutter stops
  // a move that would end off every monitor at the edge of the one it
  // starts on, so the way left is in steps that end on the next monitor.
  if (verb == "to") {
    if (!Move(s, 0, -100000)) return false;
    for (int i = 0; i < 40; ++i) {
      if (!Move(s, -500, 0)) return false;
    }
    return Move(s, x, y);
  }
  std::fprintf(stderr, "remote_input: no step \"%s\"\n", step.c_str());
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  Session session;
  if (!session.Open()) return 1;
  for (int i = 1; i < argc; ++i) {
    if (!Step(session, argv[i])) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return 0;
}
