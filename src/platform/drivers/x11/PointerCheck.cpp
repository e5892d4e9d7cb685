// SPDX-License-Identifier: MIT
#include "drivers/x11/PointerCheck.h"

#include <xcb/sync.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>

namespace pm::x11 {

namespace {

// Runs one delayed pointer query at a time on a private connection. Arm opens the connection if
// needed, which waits for the server's replies, then queues the wait with the query behind it and
// keeps the query's sequence number; Take polls for that number without blocking. A failed
// connection or wait goes through Fail, which turns the check off for good. Replies are malloc'ed,
// and the small guard here frees them on every return path.
template <typename T>
struct Freed {
  T *p;
  ~Freed() { std::free(p); }
};

}  // namespace

std::optional<std::uint32_t> FindSystemCounter(std::span<const std::uint8_t> list, std::uint32_t count,
                                               std::string_view name) {
  constexpr std::size_t kFixed = 14;  // counter, resolution, the name's length
  std::size_t at = 0;
  // `at` never passes the list's size, so the subtraction cannot wrap; an entry cut short by the
  // end stops the search.
  for (std::uint32_t i = 0; i < count && list.size() - at >= kFixed; ++i) {
    std::uint32_t counter = 0;
    std::uint16_t length = 0;
    std::memcpy(&counter, list.data() + at, 4);
    std::memcpy(&length, list.data() + at + 12, 2);
    if (list.size() - at - kFixed < length) return std::nullopt;
    const std::string_view told(reinterpret_cast<const char *>(list.data() + at + kFixed), length);
    if (told == name) return counter;
    // Entries are padded to 4 bytes: a name of 10 takes 14 + 10 = 24, one of 11 takes 25, rounded
    // up to 28.
    at += (kFixed + length + 3) / 4 * 4;
    if (at > list.size()) return std::nullopt;
  }
  return std::nullopt;
}

bool PointerCheck::Open() {
  int screen = 0;
  // xcb_connect returns an object even when it fails; Arm answers a false from here with Fail,
  // which releases it.
  m_c.reset(xcb_connect(m_display.c_str(), &screen));
  if (xcb_connection_has_error(m_c.get())) return false;
  xcb_connection_t *c = m_c.get();
  const xcb_query_extension_reply_t *sync = xcb_get_extension_data(c, &xcb_sync_id);
  if (!sync || !sync->present) return false;
  const Freed<xcb_sync_initialize_reply_t> version{
      xcb_sync_initialize_reply(c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr)};
  if (!version.p) return false;
  const Freed<xcb_sync_list_system_counters_reply_t> counters{
      xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr)};
  if (!counters.p) return false;
  // The entries follow the reply's fixed 32 bytes, and `length` counts what comes after those in
  // units of 4 bytes.
  const auto *body = reinterpret_cast<const std::uint8_t *>(counters.p + 1);
  const auto found =
      FindSystemCounter({body, std::size_t{counters.p->length} * 4}, counters.p->counters_len, "SERVERTIME");
  if (!found) return false;
  m_counter = *found;
  return true;
}

void PointerCheck::Fail() {
  m_available = false;
  m_asked.reset();
  m_c.reset();
}

int PointerCheck::Fd() const { return m_c ? xcb_get_file_descriptor(m_c.get()) : -1; }

void PointerCheck::Arm(std::uint32_t ms, std::uint64_t nowMs) {
  if (!m_available || m_asked) return;
  if (!m_c && !Open()) return Fail();
  xcb_sync_waitcondition_t wait{};
  wait.trigger.counter = m_counter;
  // Relative makes the server add `ms` to the counter's value when it handles the request, so its
  // clock and ours need not agree.
  wait.trigger.wait_type = XCB_SYNC_VALUETYPE_RELATIVE;
  wait.trigger.wait_value = {0, ms};
  wait.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
  wait.event_threshold = {0x7FFFFFFF, 0};  // no CounterNotify: the answer is the news
  xcb_sync_await(m_c.get(), 1, &wait);
  // Sent after the Await, so the server does not look at the pointer until the wait is over.
  m_asked = xcb_query_pointer(m_c.get(), m_root).sequence;
  m_armedMs = nowMs;
  m_waitMs = ms;
  // Unflushed, both requests could sit in the client's buffer and the wait would not start.
  if (xcb_flush(m_c.get()) <= 0) Fail();
}

std::optional<PointerAnswer> PointerCheck::Take(std::uint64_t nowMs) {
  if (!m_asked) return std::nullopt;
  xcb_connection_t *c = m_c.get();
  // Reads what the socket holds; nothing else is asked for here, so any
  // event is an error of the Await.
  if (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
    std::free(e);
    Fail();
    return std::nullopt;
  }
  if (xcb_connection_has_error(c)) {
    Fail();
    return std::nullopt;
  }
  void *reply = nullptr;
  xcb_generic_error_t *error = nullptr;
  // Zero means no answer yet: the check stays armed and can be polled again.
  if (!xcb_poll_for_reply(c, *m_asked, &reply, &error)) return std::nullopt;
  // The reply is already ours here, so it is still returned if the test below drops the
  // connection. With a wait of 200 ms, an answer after 90 is early (180 < 200), one after 100 is
  // not.
  m_asked.reset();
  std::free(error);
  const Freed<xcb_query_pointer_reply_t> answer{static_cast<xcb_query_pointer_reply_t *>(reply)};
  // Answered well before its time: the server does not hold it back, and
  // checks made so would come one after another.
  if ((nowMs - m_armedMs) * 2 < m_waitMs) Fail();
  if (!answer.p) return std::nullopt;
  return PointerAnswer{answer.p->root_x, answer.p->root_y, answer.p->same_screen != 0};
}

}  // namespace pm::x11
