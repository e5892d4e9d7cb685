// SPDX-License-Identifier: MIT
#include "drivers/x11/XConnection.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/UniqueFd.h"
#include "display/DisplayError.h"
#include "drivers/x11/X11Config.h"

namespace pm::x11 {

// Opens the connection to the X server, checks what its setup says, and takes in what comes back.
// The constructor reads the setup before it names atoms or asks about extensions. After that,
// events come through Next, replies through Took and checked requests through Refused; each notes
// in m_seen how far the server has got, and passes errors not marked as expected to ErrorLog,
// which decides whether a line is printed. A broken connection leads to Lost, which ends the
// process, so callers get no null for it.
void FreeDeleter::operator()(void *p) const { std::free(p); }

namespace {

// The setup pads its vendor text to four bytes: a length of 21 takes 24, one of 24 stays 24.
constexpr std::size_t Pad4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::string Hex(std::uint32_t v) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "0x%x", v);
  return text.data();
}

// The setup's words, read no further than the setup's own length.
class SetupReader {
 public:
  // The setup's length counts four-byte units after the first 8 bytes, which is why those are
  // added.
  explicit SetupReader(const xcb_setup_t *setup)
      : m_base(reinterpret_cast<const char *>(setup)), m_size(8 + std::size_t{setup->length} * 4) {}
  template <typename T>
  const T *At(std::size_t at) const {
    // Null when T would run past the end. Counts inside the setup come from the server, so every
    // step of a walk must test this before reading.
    return at + sizeof(T) <= m_size ? reinterpret_cast<const T *>(m_base + at) : nullptr;
  }

 private:
  const char *m_base;
  std::size_t m_size;
};

// Out of line: no start that works runs it (libpm.order).
enum class Refusal { Unreachable, Setup, Screen };
[[noreturn]] [[gnu::noinline]] void Refuse(Refusal why, const std::string &name, int screen = 0) {
  const std::string quoted = "\"" + name + "\"";
  switch (why) {
    case Refusal::Unreachable:
      throw DisplayError("DISPLAY: cannot open display " + quoted);
    case Refusal::Setup:
      throw DisplayError("DISPLAY: " + quoted + " sent a setup the x11 display cannot use");
    case Refusal::Screen:
      break;
  }
  throw DisplayError("DISPLAY: " + quoted + " has no screen " + std::to_string(screen));
}

// libxcb writes with writev: a server gone between a read and the next
// write would end the program by SIGPIPE, silently. Ignored, the write
// fails and the connection says it is lost. A handler the host program
// set is left alone.
void IgnoreBrokenPipe() {
  struct sigaction now {};
  if (sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

// An X server now and then closes a new connection before its first byte
// (one that comes while it takes down a client that just left): a start
// that fails so is tried once more, a moment later, and the first try's
// words (libxcb writes a refusal's reason itself) are not shown.
xcb_connection_t *ConnectTwice(const std::string &name, int &screen) {
  const UniqueFd shown(::dup(STDERR_FILENO));
  const UniqueFd quiet(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (shown && quiet) ::dup2(quiet.Get(), STDERR_FILENO);
  xcb_connection_t *first = xcb_connect(name.c_str(), &screen);
  if (shown && quiet) ::dup2(shown.Get(), STDERR_FILENO);
  if (xcb_connection_has_error(first) != XCB_CONN_ERROR) return first;
  xcb_disconnect(first);
  const timespec moment{0, 50'000'000};
  ::nanosleep(&moment, nullptr);
  return xcb_connect(name.c_str(), &screen);
}

}  // namespace

XConnection::XConnection(const std::string &name) {
  IgnoreBrokenPipe();
  const char *fromEnvironment = std::getenv("DISPLAY");
  m_name = ServerName(name.empty() && fromEnvironment ? fromEnvironment : name);
  int screen = 0;
  m_c.reset(ConnectTwice(name, screen));
  if (xcb_connection_has_error(m_c.get())) Refuse(Refusal::Unreachable, name);
  m_screen = screen;
  // Asked now, answered with the atoms' round trip.
  for (xcb_extension_t *ext : {&xcb_shm_id, &xcb_input_id, &xcb_damage_id, &xcb_xfixes_id, &xcb_randr_id}) {
    xcb_prefetch_extension_data(m_c.get(), ext);
  }
  xcb_prefetch_maximum_request_length(m_c.get());
  if (!ReadSetup(name)) Refuse(Refusal::Setup, name);
  // The extensions are known by now (BIG-REQUESTS, asked last, has been
  // answered): their versions go with the atoms. XFIXES before DAMAGE, as
  // DAMAGE's library asks.
  const auto asked = [this](Asked what, unsigned int sequence) { m_asked[static_cast<std::size_t>(what)] = sequence; };
  if (Query(&xcb_input_id, 1)) asked(Asked::XInput, xcb_input_xi_query_version(m_c.get(), 2, 2).sequence);
  if (Query(&xcb_damage_id, XCB_DAMAGE_NOTIFY + 1) && Query(&xcb_xfixes_id, XCB_XFIXES_CURSOR_NOTIFY + 1)) {
    asked(Asked::XFixes, xcb_xfixes_query_version(m_c.get(), 2, 0).sequence);
    asked(Asked::Damage, xcb_damage_query_version(m_c.get(), 1, 1).sequence);
  }
  m_atoms = Atoms::Intern(*this, screen);
  m_maxRequestBytes = std::size_t{xcb_get_maximum_request_length(m_c.get())} * 4;
  m_shm = Query(&xcb_shm_id, 1);
  Check();
}

// Walks the setup in the order it is sent: vendor, pixmap formats, then each screen with its
// depths and their visuals. Records vary in length, so the screens before ours must be stepped
// through to find where ours begins. Returns false for a setup cut short or unusable, but throws
// for a screen number that does not exist.
bool XConnection::ReadSetup(const std::string &name) {
  const xcb_setup_t *setup = xcb_get_setup(m_c.get());
  if (!setup) return false;
  const SetupReader in(setup);
  if (!in.At<xcb_setup_t>(0)) return false;
  m_msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  std::size_t at = sizeof(xcb_setup_t) + Pad4(setup->vendor_len);
  for (int i = 0; i < setup->pixmap_formats_len; ++i, at += sizeof(xcb_format_t)) {
    const auto *f = in.At<xcb_format_t>(at);
    if (!f) return false;
    // Kept as sent; Format judges an entry when it is asked for.
    m_formats.push_back({f->depth, f->bits_per_pixel, f->scanline_pad, m_msbFirst});
  }
  if (m_screen < 0 || m_screen >= setup->roots_len) {
    Refuse(Refusal::Screen, name, m_screen);
  }
  for (int s = 0; s < setup->roots_len; ++s) {
    const auto *screen = in.At<xcb_screen_t>(at);
    if (!screen) return false;
    at += sizeof(xcb_screen_t);
    const bool ours = s == m_screen;
    if (ours) {
      m_root = screen->root;
      m_depth = screen->root_depth;
      m_rootWidth = screen->width_in_pixels;
      m_rootHeight = screen->height_in_pixels;
    }
    bool found = false;
    for (int d = 0; d < screen->allowed_depths_len; ++d) {
      const auto *depth = in.At<xcb_depth_t>(at);
      if (!depth) return false;
      at += sizeof(xcb_depth_t);
      for (int v = 0; v < depth->visuals_len; ++v, at += sizeof(xcb_visualtype_t)) {
        const auto *visual = in.At<xcb_visualtype_t>(at);
        if (!visual) return false;
        if (ours && depth->depth == screen->root_depth && visual->visual_id == screen->root_visual) {
          m_visual = *visual;
          found = true;
        }
      }
    }
    // Screens after ours are not read. Ours needs its root visual listed under the root depth, a
    // size above zero and a usable pixel format.
    if (ours) return found && m_rootWidth > 0 && m_rootHeight > 0 && Format(m_depth).has_value();
  }
  return false;
}

std::optional<ImageFormat> XConnection::Format(int depth) const {
  for (const ImageFormat &f : m_formats) {
    const bool sound = (f.bitsPerPixel == 8 || f.bitsPerPixel == 16 || f.bitsPerPixel == 24 || f.bitsPerPixel == 32) &&
                       f.bitsPerPixel >= depth && (f.scanlinePad == 8 || f.scanlinePad == 16 || f.scanlinePad == 32);
    // The first entry for the depth decides. Depth 24 in 32 bits passes; in 16 bits it is refused,
    // as the pixel could not hold it.
    if (f.depth == depth) return sound ? std::optional(f) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<Extension> XConnection::Query(xcb_extension_t *ext, int events) const {
  const xcb_query_extension_reply_t *r = xcb_get_extension_data(m_c.get(), ext);
  // Null may mean a lost connection, which must not pass for a missing extension.
  if (!r) {
    if (xcb_connection_has_error(m_c.get())) Lost();
    return std::nullopt;
  }
  return SoundExtension(*r, events);
}

std::optional<Extension> SoundExtension(const xcb_query_extension_reply_t &r, int events) {
  if (!r.present || r.major_opcode < 128) return std::nullopt;
  // Extension events have codes 64 to 127, and the whole range must fit: with two events, a first
  // code of 126 passes and 127 does not.
  if (r.first_event < 64 || r.first_event + events > 128) return std::nullopt;
  return Extension{r.major_opcode, r.first_event};
}

void XConnection::SetRootSize(int width, int height) {
  m_rootWidth = width;
  m_rootHeight = height;
}

void XConnection::Flush() {
  if (xcb_flush(m_c.get()) <= 0) Lost();
}

EventPtr XConnection::Next(bool read) {
  for (;;) {
    EventPtr e;
    if (!m_aside.empty()) {
      e = std::move(m_aside.front());
      m_aside.pop_front();
    } else {
      e.reset(read ? xcb_poll_for_event(m_c.get()) : xcb_poll_for_queued_event(m_c.get()));
      if (!e) {
        Check();
        return e;
      }
      Saw(e->full_sequence);
    }
    if (e->response_type != 0) {
      ++m_handed;
      return e;
    }
    Take(*reinterpret_cast<const xcb_generic_error_t *>(e.get()));
  }
}

// A ring, filled in the order requests are sent, which Take relies on. When full it forgets the
// oldest. With 8 slots, m_first 6 and m_waiting 3, the next goes into slot 1.
void ErrorLog::MayFail(unsigned int sequence) {
  if (m_waiting == m_mayFail.size()) {
    m_first = (m_first + 1) % m_mayFail.size();
    --m_waiting;
  }
  m_mayFail[(m_first + m_waiting) % m_mayFail.size()] = sequence;
  ++m_waiting;
}

// Errors about this resource are dropped from now on, until enough later ones overwrite its slot.
void ErrorLog::Gone(std::uint32_t resource) {
  m_gone[m_goneNext] = resource;
  m_goneNext = (m_goneNext + 1) % m_gone.size();
}

std::optional<std::string> ErrorLog::Take(const xcb_generic_error_t &error) {
  if (error.resource_id != 0 && std::find(m_gone.begin(), m_gone.end(), error.resource_id) != m_gone.end()) {
    return std::nullopt;
  }
  // Errors come in the order of their requests: older expectations are done.
  while (m_waiting > 0 && After(error.full_sequence, m_mayFail[m_first])) {
    m_first = (m_first + 1) % m_mayFail.size();
    --m_waiting;
  }
  // With 10, 12 and 15 waiting, an error for 12 has dropped 10 above, matches here, and leaves 15.
  if (m_waiting > 0 && m_mayFail[m_first] == error.full_sequence) {
    m_first = (m_first + 1) % m_mayFail.size();
    --m_waiting;
    return std::nullopt;
  }
  ++m_count;
  // One line for each kind of request, whatever the error code; repeats still count.
  if (!m_told.insert({error.major_code, error.minor_code}).second) return std::nullopt;
  return "zoomlet: X error " + std::to_string(error.error_code) + " on request " + std::to_string(error.major_code) +
         "." + std::to_string(error.minor_code) + " (resource " + Hex(error.resource_id) + "); going on";
}

bool XConnection::Answered(unsigned int sequence) const { return !After(sequence, m_seen); }

void XConnection::Saw(unsigned int sequence) {
  // A reply may be taken after newer events were seen, so m_seen must not go back.
  if (After(sequence, m_seen)) m_seen = sequence;
}

void XConnection::Take(const xcb_generic_error_t &error) {
  if (const auto line = m_errors.Take(error)) std::fprintf(stderr, "%s\n", line->c_str());
}

// Frees the error but hands the reply on. With mayFail the error is not reported, yet the caller
// still gets null.
void *XConnection::Took(void *reply, xcb_generic_error_t *error, unsigned int sequence, bool mayFail) {
  const XcbPtr<xcb_generic_error_t> owned(error);
  if (!reply && !error) Lost();
  Saw(sequence);
  if (error && !mayFail) Take(*error);
  return reply;
}

// xcb_request_check writes the round trip it needs and then waits for its
// answer even when that write failed, so a server that stops reading
// without closing would hold it for ever: the round trip goes first, here,
// where a failed write is seen.
XcbPtr<xcb_generic_error_t> XConnection::ErrorOf(xcb_void_cookie_t cookie) {
  const xcb_get_input_focus_cookie_t after = xcb_get_input_focus(m_c.get());
  // Null here looks like success, so Refused calls Check before trusting it.
  if (xcb_flush(m_c.get()) <= 0) return nullptr;
  XcbPtr<xcb_generic_error_t> error(xcb_request_check(m_c.get(), cookie));
  // Nobody reads this reply; without the discard XCB would keep it.
  xcb_discard_reply(m_c.get(), after.sequence);
  return error;
}

bool XConnection::Refused(xcb_void_cookie_t cookie, bool mayFail) { return Refused(AskRefused(cookie), mayFail); }

bool XConnection::Refused(const CheckAsked &asked, bool mayFail) {
  XcbPtr<xcb_generic_error_t> error;
  if (xcb_flush(m_c.get()) > 0) error.reset(xcb_request_check(m_c.get(), asked.request));
  xcb_discard_reply(m_c.get(), asked.after.sequence);
  Check();
  Saw(asked.request.sequence);
  if (error && !mayFail) Take(*error);
  return error != nullptr;
}

void XConnection::Check() {
  if (xcb_connection_has_error(m_c.get())) Lost();
}

// No destructor runs: each would speak to a server that is gone. What the
// program stored it stored whole; what it has not, it never began.
void XConnection::Lost() const {
  std::fprintf(stderr, "zoomlet: lost the X display %s\n", m_name.c_str());
  // _Exit does not flush the C streams, so it is done here.
  std::fflush(nullptr);
  std::_Exit(2);
}

}  // namespace pm::x11
