// SPDX-License-Identifier: MIT
// One connection to an X server through XCB, and what every part of the
// driver needs from it: the root window, its visual and the server's image
// formats (read from the setup, which is walked within its own length), the
// atoms, the extensions the server has, and the event queue.
//
// Faults of the server's side end here. An answer that never comes because
// the connection is gone ends the program (Lost): one line, status 2. An
// error that a request made without a check brings arrives among the
// events; Take writes each kind once to stderr and the program goes on, but
// for requests the caller said may fail (MayFail).
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drivers/x11/Atoms.h"

namespace pm::x11 {

// An XCB answer (reply or event), freed with free() as XCB allocates it.
struct FreeDeleter {
  void operator()(void *p) const;
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;
using EventPtr = XcbPtr<xcb_generic_event_t>;

// An extension as the server announced it, once its numbers were found sound.
struct Extension {
  std::uint8_t opcode = 0;
  std::uint8_t firstEvent = 0;
};

// `r`'s extension when it is present and its numbers can be: an opcode of
// 128 to 255 and `events` event numbers from one of 64 on, below 128.
std::optional<Extension> SoundExtension(const xcb_query_extension_reply_t &r, int events);

// The X errors that requests made without a check bring. One the caller
// said may come is no news; any other is, once for each kind of request.
class ErrorLog {
 public:
  // The request of `sequence` may fail.
  void MayFail(unsigned int sequence);
  // Another client destroyed `resource`: requests sent before we heard fail, as they may.
  void Gone(std::uint32_t resource);
  // The line to write for `error`, if it is news.
  std::optional<std::string> Take(const xcb_generic_error_t &error);
  // Unexpected errors so far, told or not.
  unsigned long Count() const { return m_count; }

 private:
  // The latest requests that may fail, oldest first, in a ring.
  std::array<unsigned int, 64> m_mayFail{};
  std::size_t m_first = 0;
  std::size_t m_waiting = 0;
  std::array<std::uint32_t, 8> m_gone{};  // the latest, in a ring
  std::size_t m_goneNext = 0;
  std::set<std::pair<int, int>> m_told;  // request and minor code already written
  unsigned long m_count = 0;
};

// How the server lays out the pixels of an image of one depth.
struct ImageFormat {
  int depth = 0;
  int bitsPerPixel = 0;
  int scanlinePad = 0;
  bool msbFirst = false;  // the image byte order
};

class XConnection {
 public:
  // Throws DisplayError naming DISPLAY when the server cannot be reached,
  // or its setup is not one the driver can use.
  explicit XConnection(const std::string &name);
  XConnection(const XConnection &) = delete;
  XConnection &operator=(const XConnection &) = delete;

  xcb_connection_t *Get() const { return m_c.get(); }
  int Screen() const { return m_screen; }
  xcb_window_t Root() const { return m_root; }
  const xcb_visualtype_t &RootVisual() const { return m_visual; }
  int RootDepth() const { return m_depth; }
  // The layout of images of `depth`; nullopt when the server has none.
  std::optional<ImageFormat> Format(int depth) const;
  int Fd() const { return xcb_get_file_descriptor(m_c.get()); }
  const Atoms &Atom() const { return m_atoms; }
  // The largest request, in bytes.
  std::size_t MaxRequestBytes() const { return m_maxRequestBytes; }

  // `ext` when the server has it, with an opcode an extension can have
  // (128 to 255) and `events` event numbers from a first one that is no
  // core event (64 to 127); a server that tells otherwise has none.
  std::optional<Extension> Query(xcb_extension_t *ext, int events) const;
  // The version queries the driver's parts make, asked with the atoms' round
  // trip so that none takes one of its own at the start: the sequence of
  // the one asked (a cookie's), once; 0 when it was not asked.
  enum class Asked { XInput, XFixes, Damage };
  unsigned int TakeAsked(Asked what) { return std::exchange(m_asked[static_cast<std::size_t>(what)], 0u); }
  // MIT-SHM, when the server has it.
  const std::optional<Extension> &Shm() const { return m_shm; }

  // The root's size; it changes when monitors come and go.
  int RootWidth() const { return m_rootWidth; }
  int RootHeight() const { return m_rootHeight; }
  void SetRootSize(int width, int height);

  // Sends what XCB holds.
  void Flush();
  // Waits until the server has answered everything sent so far. Inline:
  // where it is wanted, the caller is running anyway (libpm.order).
  void Sync() { Answer<xcb_get_input_focus_reply_t>(xcb_get_input_focus(Get()), xcb_get_input_focus_reply); }
  // The next event, from those set aside first, else from what XCB has
  // read, else from the socket when `read`; errors among them are taken
  // (Take) and not handed out.
  EventPtr Next(bool read);
  // How many events Next has handed out: what was read of the server
  // before the last one may have changed since.
  unsigned long Handed() const { return m_handed; }
  // Waits for the event that `wanted` is true of; others are kept for Next.
  template <typename Wanted>
  EventPtr WaitFor(Wanted wanted);

  // The request of `sequence` may fail; its error is no news.
  void MayFail(unsigned int sequence) { m_errors.MayFail(sequence); }
  // Another client destroyed `resource`; errors naming it are no news.
  void Gone(std::uint32_t resource) { m_errors.Gone(resource); }
  // Whether the server has answered the request of `sequence`: an answer
  // or event of that request or a later one was read.
  bool Answered(unsigned int sequence) const;
  // Heard of an answer to the request of `sequence` (cookies' numbers).
  void Saw(unsigned int sequence);
  // An error the server sent: written once for each kind of request.
  void Take(const xcb_generic_error_t &error);
  // Unexpected errors seen so far (tests, diagnostics).
  unsigned long ErrorCount() const { return m_errors.Count(); }

  // A reply, or nullptr after an error (given to Take unless it `mayFail`);
  // the program ends if the connection has gone.
  template <typename Reply, typename Cookie, typename Fetch>
  XcbPtr<Reply> Answer(Cookie cookie, Fetch fetch, bool mayFail = false);
  // A request made checked: whether the server refused it.
  bool Refused(xcb_void_cookie_t cookie, bool mayFail = true);
  // The same in two steps, so that the answer can come with a later flight:
  // the round trip that tells is asked now, the answer taken later.
  struct CheckAsked {
    xcb_void_cookie_t request;
    xcb_get_input_focus_cookie_t after;
  };
  CheckAsked AskRefused(xcb_void_cookie_t cookie) { return {cookie, xcb_get_input_focus(m_c.get())}; }
  bool Refused(const CheckAsked &asked, bool mayFail = true);
  // The error a checked request brought, if any; the caller checks the
  // connection after (Check).
  XcbPtr<xcb_generic_error_t> ErrorOf(xcb_void_cookie_t cookie);
  // Ends the program if the connection is gone.
  void Check();
  [[noreturn]] void Lost() const;

 private:
  struct Closer {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
  };
  bool ReadSetup(const std::string &name);
  // What Answer does once the reply or error is in, apart from its type.
  void *Took(void *reply, xcb_generic_error_t *error, unsigned int sequence, bool mayFail);

  std::unique_ptr<xcb_connection_t, Closer> m_c;
  std::string m_name;  // the server, as the lost line names it
  int m_screen = 0;
  xcb_window_t m_root = 0;
  xcb_visualtype_t m_visual{};
  int m_depth = 0;
  std::vector<ImageFormat> m_formats;
  bool m_msbFirst = false;
  int m_rootWidth = 0;
  int m_rootHeight = 0;
  std::size_t m_maxRequestBytes = 0;
  Atoms m_atoms;
  std::optional<Extension> m_shm;
  std::array<unsigned int, 3> m_asked{};
  std::deque<EventPtr> m_aside;
  ErrorLog m_errors;
  unsigned int m_seen = 0;  // the latest request the server is known to have answered
  unsigned long m_handed = 0;
};

template <typename Wanted>
EventPtr XConnection::WaitFor(Wanted wanted) {
  for (;;) {
    Flush();
    EventPtr e(xcb_wait_for_event(m_c.get()));
    if (!e) Lost();
    Saw(e->full_sequence);
    if (e->response_type == 0) {
      Take(*reinterpret_cast<const xcb_generic_error_t *>(e.get()));
    } else if (wanted(*e)) {
      return e;
    } else {
      m_aside.push_back(std::move(e));
    }
  }
}

template <typename Reply, typename Cookie, typename Fetch>
XcbPtr<Reply> XConnection::Answer(Cookie cookie, Fetch fetch, bool mayFail) {
  xcb_generic_error_t *error = nullptr;
  Reply *reply = fetch(m_c.get(), cookie, &error);
  return XcbPtr<Reply>(static_cast<Reply *>(Took(reply, error, cookie.sequence, mayFail)));
}

// Did the sequences of `a` come after `b`? They wrap at 32 bits.
inline bool After(unsigned int a, unsigned int b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace pm::x11
