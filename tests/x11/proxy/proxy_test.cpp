// SPDX-License-Identifier: MIT
// The test proxy itself, seen by a plain XCB client: each alteration a case
// can ask for arrives as the client reads it, and the stream stays whole
// around it (the next request still gets its own answer).
#include "XProxy.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace x11_proxy {
namespace {

// xcb_connect returns an object even when it fails, and that one has to be given back through
// xcb_disconnect too.
struct Disconnect {
  void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
// Takes over a reply or error that libxcb allocated with malloc. Null is fine: it tests as false
// and nothing is freed.
template <typename T>
Reply<T> Own(T *p) {
  return Reply<T>(p, &std::free);
}

// Reports a failure without ending the test, since gtest's ASSERT macros cannot return from a
// function with a result; the caller then gets a connection in error.
Connection Through(const XProxy &proxy) {
  Connection c(xcb_connect(proxy.Display().c_str(), nullptr));
  if (xcb_connection_has_error(c.get())) ADD_FAILURE() << "no connection through " << proxy.Display();
  return c;
}

xcb_window_t Root(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The server still answers in step: the focus query after an altered reply.
void ExpectInStep(xcb_connection_t *c) {
  // The focus query suits this because it needs no extension and always has a reply. If an altered
  // reply's length and its bytes disagreed, this answer would be read from the wrong place.
  const auto focus = Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_TRUE(focus) << "the stream after the alteration";
  EXPECT_EQ(xcb_connection_has_error(c), 0);
}

// A shared segment of 4 kB, attached here and to the server through `c`.
class Segment {
 public:
  // The attach is only queued here; Attached() sends it and waits. The raw connection pointer is
  // not owned, so a Segment is declared after its Connection and goes first.
  explicit Segment(xcb_connection_t *c) : m_c(c) {
    m_id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    m_data = static_cast<std::uint8_t *>(shmat(m_id, nullptr, 0));
    m_seg = xcb_generate_id(c);
    m_attach = xcb_shm_attach_checked(c, m_seg, static_cast<std::uint32_t>(m_id), 0);
    // The server may well attach after this. Linux allows that for a segment marked for removal as
    // long as someone still has it attached, and m_data does until the destructor.
    shmctl(m_id, IPC_RMID, nullptr);  // gone with its last user
  }
  ~Segment() { shmdt(m_data); }
  Segment(const Segment &) = delete;
  Segment &operator=(const Segment &) = delete;
  // The attach's error, if any (null: none, or the connection is gone).
  bool Attached() { return Own(xcb_request_check(m_c, m_attach)) == nullptr && !xcb_connection_has_error(m_c); }
  xcb_shm_seg_t Seg() const { return m_seg; }
  const std::uint8_t *Data() const { return m_data; }

 private:
  xcb_connection_t *m_c;
  int m_id = -1;
  std::uint8_t *m_data = nullptr;
  xcb_shm_seg_t m_seg = 0;
  xcb_void_cookie_t m_attach{};
};

// A connection the proxy cuts is written to once more: libxcb's writes to
// it would end this test program with SIGPIPE.
const bool kWritesToACutConnectionFail = [] {
  signal(SIGPIPE, SIG_IGN);
  return true;
}();

const char *Upstream() {
  const char *display = std::getenv("DISPLAY");
  return display ? display : ":0";
}

TEST(XProxy, PassesAConnectionThroughUnchanged) {
  XProxy proxy(Upstream(), {});
  const Connection c = Through(proxy);
  const auto shm = Own(xcb_shm_query_version_reply(c.get(), xcb_shm_query_version(c.get()), nullptr));
  ASSERT_TRUE(shm);
  // A window's events come back through it.
  const xcb_window_t w = xcb_generate_id(c.get());
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, w, Root(c.get()), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_map_window(c.get(), w);
  xcb_flush(c.get());
  const auto event = Own(xcb_wait_for_event(c.get()));
  ASSERT_TRUE(event);
  // The top bit only marks an event sent by another client, so it is masked off before the
  // comparison.
  EXPECT_EQ(event->response_type & 0x7F, XCB_MAP_NOTIFY);
  ExpectInStep(c.get());
  EXPECT_EQ(proxy.Connections(), 1);
  EXPECT_EQ(proxy.Altered(), 0);
}

// The descriptor of an AttachFd travels with its request.
TEST(XProxy, PassesDescriptors) {
  XProxy proxy(Upstream(), {});
  const Connection c = Through(proxy);
  const xcb_shm_seg_t seg = xcb_generate_id(c.get());
  const auto created =
      Own(xcb_shm_create_segment_reply(c.get(), xcb_shm_create_segment(c.get(), seg, 4096, 0), nullptr));
  ASSERT_TRUE(created) << "a segment made by the server, its descriptor sent back";
  const int *fds = xcb_shm_create_segment_reply_fds(c.get(), created.get());
  ASSERT_EQ(created->nfd, 1);
  EXPECT_GE(fds[0], 0);
  // libxcb closes a descriptor once it has sent it, so the request gets a duplicate and fds[0]
  // stays ours to close below.
  const auto error =
      Own(xcb_request_check(c.get(), xcb_shm_attach_fd_checked(c.get(), xcb_generate_id(c.get()), dup(fds[0]), 0)));
  EXPECT_FALSE(error) << "the descriptor reached the server";
  close(fds[0]);
  ExpectInStep(c.get());
}

TEST(XProxy, AppendsWordsToAReply) {
  // The picture itself goes into the shared segment, so the real reply is 32 bytes with length 0,
  // and the length read below is exactly the 3 words added.
  XProxy proxy(Upstream(), {.replies = {{kShmGetImage, AppendWords(3)}}});
  const Connection c = Through(proxy);
  Segment segment(c.get());
  ASSERT_TRUE(segment.Attached());
  const auto image = Own(xcb_shm_get_image_reply(
      c.get(), xcb_shm_get_image(c.get(), Root(c.get()), 0, 0, 4, 4, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.Seg(), 0),
      nullptr));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->length, 3u);
  // 4 x 4 pixels of 4 bytes each.
  EXPECT_EQ(image->size, 64u) << "the reply's own fields stay";
  ExpectInStep(c.get());
  EXPECT_EQ(proxy.Altered(), 1);
}

TEST(XProxy, MakesACountLie) {
  // The true count comes from a connection around the proxy, so the lie can be set against it: one
  // real monitor is reported as 7.
  const Connection direct(xcb_connect(Upstream(), nullptr));
  const auto real = Own(
      xcb_randr_get_monitors_reply(direct.get(), xcb_randr_get_monitors(direct.get(), Root(direct.get()), 1), nullptr));
  ASSERT_TRUE(real);
  XProxy proxy(Upstream(), {.replies = {{kGetMonitors, SetField(kMonitorCount, 4, real->nMonitors + 6)}}});
  const Connection c = Through(proxy);
  const auto lying =
      Own(xcb_randr_get_monitors_reply(c.get(), xcb_randr_get_monitors(c.get(), Root(c.get()), 1), nullptr));
  ASSERT_TRUE(lying);
  EXPECT_EQ(lying->nMonitors, real->nMonitors + 6);
  EXPECT_EQ(lying->length, real->length) << "no more data than the server sent";
  ExpectInStep(c.get());
}

TEST(XProxy, ChangesAnExtensionsNumbers) {
  // A server gives extensions event numbers from 64 and major opcodes from 128, so 2 and 1 can
  // only come from the proxy.
  XProxy proxy(Upstream(), {.replies = {FirstEventOf("DAMAGE", 2), MajorOpcodeOf("RANDR", 1)}});
  const Connection c = Through(proxy);
  // This data belongs to the connection's own cache and must not be freed, hence no Own.
  const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c.get(), &xcb_damage_id);
  ASSERT_TRUE(damage && damage->present);
  EXPECT_EQ(damage->first_event, 2);
  const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c.get(), &xcb_randr_id);
  ASSERT_TRUE(randr && randr->present);
  EXPECT_EQ(randr->major_opcode, 1);
  const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c.get(), &xcb_shm_id);
  ASSERT_TRUE(shm && shm->present);
  EXPECT_GE(shm->major_opcode, 128) << "another extension's answer stays";
  // Three extensions were asked about and two rules matched.
  EXPECT_EQ(proxy.Altered(), 2);
}

TEST(XProxy, HidesAnExtension) {
  XProxy proxy(Upstream(), {.replies = {Lacking("MIT-SHM")}});
  const Connection c = Through(proxy);
  const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c.get(), &xcb_shm_id);
  // The reply still arrives, so the pointer is set; only its present field says the extension is
  // missing.
  ASSERT_TRUE(shm);
  EXPECT_FALSE(shm->present);
  EXPECT_TRUE(xcb_get_extension_data(c.get(), &xcb_randr_id)->present);
}

TEST(XProxy, ListsMonitorsOfItsOwn) {
  XProxy proxy(Upstream(), {.replies = {MonitorsAre({{2000, 0, 800, 600}, {-100, 500, 300, 400}})}});
  const Connection c = Through(proxy);
  const auto reply =
      Own(xcb_randr_get_monitors_reply(c.get(), xcb_randr_get_monitors(c.get(), Root(c.get()), 1), nullptr));
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->nMonitors, 2u);
  auto it = xcb_randr_get_monitors_monitors_iterator(reply.get());
  EXPECT_TRUE(it.data->primary);
  EXPECT_EQ(it.data->x, 2000);
  EXPECT_EQ(it.data->width, 800);
  // The step is worked out from the first entry's own output count, so finding the second where it
  // belongs shows that the entries are laid out soundly.
  xcb_randr_monitor_info_next(&it);
  EXPECT_FALSE(it.data->primary);
  EXPECT_EQ(it.data->x, -100);
  EXPECT_EQ(it.data->y, 500);
  EXPECT_EQ(it.data->height, 400);
  ExpectInStep(c.get());
}

TEST(XProxy, AnswersARequestWithAnError) {
  XProxy proxy(Upstream(), {.replies = {{kGetImage, ErrorInstead(XCB_MATCH)}}});
  const Connection c = Through(proxy);
  xcb_generic_error_t *raw = nullptr;
  const auto image = Own(xcb_get_image_reply(
      c.get(), xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, Root(c.get()), 0, 0, 8, 8, ~0u), &raw));
  // Wrapped only now, because libxcb fills in raw during the call above.
  const auto error = Own(raw);
  EXPECT_FALSE(image);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->error_code, XCB_MATCH);
  EXPECT_EQ(error->major_code, XCB_GET_IMAGE);
  // The image data the server sent has to vanish along with its reply, or this answer would be
  // read from the middle of it.
  ExpectInStep(c.get());
}

// An error for a request the server took, in its place in the stream.
TEST(XProxy, AddsAnErrorAfterARequest) {
  XProxy proxy(Upstream(), {.errorAfter = {{"", XCB_MAP_WINDOW}}, .errorCode = XCB_WINDOW});
  const Connection c = Through(proxy);
  const xcb_window_t w = xcb_generate_id(c.get());
  xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, w, Root(c.get()), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // MapWindow has no reply, and the proxy holds its added error until the server has answered
  // something later. The check brings that about, as libxcb sends a request with a reply behind
  // the map when it needs one.
  const auto error = Own(xcb_request_check(c.get(), xcb_map_window_checked(c.get(), w)));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->error_code, XCB_WINDOW);
  EXPECT_EQ(error->major_code, XCB_MAP_WINDOW);
  EXPECT_EQ(error->resource_id, kUnexpectedValue);
  const auto attributes = Own(xcb_get_window_attributes_reply(c.get(), xcb_get_window_attributes(c.get(), w), nullptr));
  ASSERT_TRUE(attributes);
  EXPECT_NE(attributes->map_state, XCB_MAP_STATE_UNMAPPED) << "the server took it";
}

TEST(XProxy, CutsTheConnectionAfterARequest) {
  XProxy proxy(Upstream(), {.cutAfter = {kShmAttach}});
  const Connection c = Through(proxy);
  Segment segment(c.get());
  // False through the connection's error: the cut leaves no X error to return.
  EXPECT_FALSE(segment.Attached());
  EXPECT_NE(xcb_connection_has_error(c.get()), 0);
  EXPECT_EQ(proxy.Cuts(), 1);
  // Another connection is not cut before its own attach.
  const Connection other = Through(proxy);
  // The rules are shared by all links but the cut is each link's own, so this one works until it
  // sends an attach.
  ExpectInStep(other.get());
}

TEST(XProxy, CutsEveryConnectionAtOnce) {
  XProxy proxy(Upstream(), {});
  const Connection first = Through(proxy);
  const Connection second = Through(proxy);
  ExpectInStep(first.get());
  ExpectInStep(second.get());
  // Returns only when the proxy's thread has dropped and counted both links, so nothing below has
  // to wait.
  proxy.CutNow();
  for (xcb_connection_t *c : {first.get(), second.get()}) {
    EXPECT_FALSE(Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)));
    EXPECT_NE(xcb_connection_has_error(c), 0);
  }
  EXPECT_EQ(proxy.Cuts(), 2);
}

TEST(XProxy, StopsTakingRequests) {
  XProxy proxy(Upstream(), {});
  const Connection c = Through(proxy);
  ExpectInStep(c.get());
  proxy.StopTakingRequests();
  // The proxy is deaf before StopTakingRequests returns, so this request cannot slip through.
  EXPECT_FALSE(Own(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr)));
  EXPECT_NE(xcb_connection_has_error(c.get()), 0) << "the request could not be written";
  // The link ended by the client's failed write, which is not counted as a cut.
  EXPECT_EQ(proxy.Cuts(), 0);
}

TEST(XProxy, StallsTheServersAnswers) {
  XProxy proxy(Upstream(), {});
  const Connection c = Through(proxy);
  ExpectInStep(c.get());
  proxy.Stall(std::chrono::milliseconds(1000));
  const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c.get());
  // The request is only queued until flushed, and poll on the bare descriptor would not send it.
  xcb_flush(c.get());
  pollfd fd{xcb_get_file_descriptor(c.get()), POLLIN, 0};
  // 300 ms lies well inside the stall of 1000, so a slow machine does not reach its end here; the
  // reply call below then blocks for the rest.
  EXPECT_EQ(poll(&fd, 1, 300), 0) << "nothing while stalled";
  const auto focus = Own(xcb_get_input_focus_reply(c.get(), cookie, nullptr));
  EXPECT_TRUE(focus) << "the answer once the stall is over";
}

}  // namespace
}  // namespace x11_proxy
