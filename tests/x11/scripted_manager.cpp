// SPDX-License-Identifier: MIT
#include "scripted_manager.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <array>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace x11_test {
namespace {

// Where Answer::Contain's frame is on the root: not at its corner, so that
// the frame's terms are not the root's.
constexpr int kFrameX = 5, kFrameY = 8;

// xcb hands out replies and errors as malloc'd memory, so each one is held here and released with
// free. The deleter is a function pointer, which is why std::free is passed wherever one is built.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// WM_NORMAL_HINTS: the flag that gives the gravity, its word, and StaticGravity.
constexpr std::uint32_t kPWinGravity = 512;
constexpr int kGravityWord = 17;
constexpr std::uint32_t kStaticGravity = 10;

// Waits for the server's answer, a round trip for each name. The atom is created if no client has
// named it yet; 0 comes back only when the request fails.
xcb_atom_t Intern(xcb_connection_t *c, const char *name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : 0;
}

// Tells whether the window asks that its own place, not its frame's corner, be what its requests
// name; Inside works from the answer. Missing or short hints count as no.
bool AsksStaticGravity(xcb_connection_t *c, xcb_window_t window) {
  Reply<xcb_get_property_reply_t> hints(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kGravityWord + 1),
          nullptr),
      &std::free);
  // Word 17 is the eighteenth, so 4 * 18 = 72 bytes must be there before it may be read.
  if (!hints || hints->format != 32 || xcb_get_property_value_length(hints.get()) < 4 * (kGravityWord + 1)) {
    return false;
  }
  const auto *words = static_cast<const std::uint32_t *>(xcb_get_property_value(hints.get()));
  // The gravity word counts only when its flag is set in word 0; without the flag, whatever it
  // holds is ignored.
  return (words[0] & kPWinGravity) != 0 && words[kGravityWord] == kStaticGravity;
}

}  // namespace

// xcb_connect returns an object even when it fails, and that must be disconnected too. A
// constructor that throws gets no destructor call, so both failure paths disconnect by hand first.
ScriptedManager::ScriptedManager(ManagerScript script) : m_script(script), m_c(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(m_c)) {
    xcb_disconnect(m_c);
    throw std::runtime_error("the scripted manager cannot reach the test server");
  }
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
  // The server lets one client at a time select the redirect on the root, so an error from this
  // request means that another manager holds it. The notify half brings the unmap and destroy
  // notices that Handle acts on.
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the window starts only once there is a manager.
  Reply<xcb_generic_error_t> error(
      xcb_request_check(m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &events)),
      &std::free);
  if (error) {
    xcb_disconnect(m_c);
    throw std::runtime_error("another window manager runs on the test server");
  }
  m_supported = Intern(m_c, "_NET_SUPPORTED");
  m_extents = Intern(m_c, "_NET_FRAME_EXTENTS");
  m_requestExtents = Intern(m_c, "_NET_REQUEST_FRAME_EXTENTS");
  m_wmState = Intern(m_c, "WM_STATE");
  if (m_script.publishes) {
    const std::array<xcb_atom_t, 2> supported{m_requestExtents, m_extents};
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_supported, XCB_ATOM_ATOM, 32, supported.size(),
                        supported.data());
    xcb_flush(m_c);
  }
  // Started last, with the atoms interned and the support list sent: from here on the thread
  // handles all events, and the destructor touches the connection again only after joining it.
  m_thread = std::thread([this] { Run(); });
}

ScriptedManager::~ScriptedManager() {
  m_stop = true;
  m_thread.join();
  // The reply to the focus query below comes only after the server has carried out this deletion,
  // so a later client cannot find the list of a manager that has gone.
  xcb_delete_property(m_c, m_root, m_supported);
  Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr), &std::free);
  xcb_disconnect(m_c);
}

void ScriptedManager::Run() {
  pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
  while (!m_stop) {
    // The timeout lets m_stop and m_letGo be noticed while no event comes. It also bounds the wait
    // for events that xcb queued while a reply was being read, for which the socket does not
    // become readable again.
    poll(&fd, 1, 10);
    while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
      Handle(*e);
      std::free(e);
    }
    // Done once: the frame keeps its place, the window gets the size it last asked for, or the one
    // it was mapped with, and is told so. With no client at that moment nothing is done, then or
    // later.
    if (m_letGo && !m_letGone) {
      m_letGone = true;
      if (m_client) {
        Place(m_client->x, m_client->y, m_client->askedWidth, m_client->askedHeight, false);
        Tell(m_client->x, m_client->y);
      }
    }
    if (m_latest) {
      // Requests that come meanwhile replace this one.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
        Handle(*e);
        std::free(e);
      }
      // Requests for x = 10, 20 and 30 within the pause give one answer, for 30, and raise
      // m_answered by one.
      const xcb_configure_request_event_t latest = *m_latest;
      m_latest.reset();
      Answer(latest);
    }
    xcb_flush(m_c);
    if (xcb_connection_has_error(m_c)) return;
  }
}

// The top bit of the type marks an event sent by a client rather than made by the server; it is
// masked off here, and the unmap case looks at it again.
void ScriptedManager::Handle(const xcb_generic_event_t &e) {
  switch (e.response_type & 0x7F) {
    case XCB_MAP_REQUEST: {
      const auto &map = reinterpret_cast<const xcb_map_request_event_t &>(e);
      // A map asked for while the window was still in a frame that Withdraw has since destroyed
      // names that frame as its parent. Such a request is dropped; one made from the root or the
      // present frame goes on.
      if (m_script.withdrawMs != 0 && map.parent != m_root && (!m_client || map.parent != m_client->frame)) return;
      // One window is managed at a time. Further windows, and the managed one when mapped again
      // within its frame, are simply mapped; the manager's own requests are not redirected back to
      // it.
      if (!m_client) Manage(map.window);
      else xcb_map_window(m_c, map.window);
      return;
    }
    case XCB_CONFIGURE_REQUEST: {
      const auto &request = reinterpret_cast<const xcb_configure_request_event_t &>(e);
      if (!m_client || request.window != m_client->window) {
        // Not managed yet: as asked.
        xcb_configure_window_value_list_t v{};
        v.x = request.x;
        v.y = request.y;
        v.width = request.width;
        v.height = request.height;
        v.border_width = request.border_width;
        v.sibling = request.sibling;
        v.stack_mode = request.stack_mode;
        // The mask goes along unchanged, so only the fields the client set are applied.
        xcb_configure_window_aux(m_c, request.window, request.value_mask, &v);
        return;
      }
      // While muted, the managed window's requests are dropped: nothing moves, nothing is told and
      // m_answered stays as it is.
      if (m_muted) return;
      if (m_script.lateMs != 0) {
        // Sends what is already buffered, so that only the answer to this request is late. The
        // sleep holds up the whole thread, later events included.
        xcb_flush(m_c);
        std::this_thread::sleep_for(std::chrono::milliseconds(m_script.lateMs));
      }
      // Held for Run, which answers the last request of a burst.
      if (m_script.answer == ManagerScript::Answer::Coalesce) m_latest = request;
      else Answer(request);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto &message = reinterpret_cast<const xcb_client_message_event_t &>(e);
      if (m_script.publishes && message.type == m_requestExtents) PublishExtents(message.window);
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto &unmap = reinterpret_cast<const xcb_unmap_notify_event_t &>(e);
      const bool sent = (e.response_type & 0x80) != 0;
      // Only the server's own notice, received through the frame, starts the withdrawal; the extra
      // unmap notice that ICCCM has a withdrawing client send to the root does not.
      if (m_script.withdrawMs != 0 && !sent && m_client && unmap.window == m_client->window &&
          unmap.event == m_client->frame) {
        Withdraw();
      }
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto &gone = reinterpret_cast<const xcb_destroy_notify_event_t &>(e);
      if (m_client && gone.window == m_client->window) {
        // Bare made no frame, so its frame id names no window. In the other modes the emptied
        // frame would stay on the screen.
        if (m_script.answer != ManagerScript::Answer::Bare) xcb_destroy_window(m_c, m_client->frame);
        m_client.reset();
      }
      return;
    }
    default:
      return;
  }
}

// Takes the window over: works out its place, builds the frame, moves the window in, then maps
// both. A window already gone gives no geometry and is not managed.
void ScriptedManager::Manage(xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr), &std::free);
  if (!g) return;
  Client client{window,    xcb_generate_id(m_c),           g->x,     g->y,     g->width,
                g->height, AsksStaticGravity(m_c, window), g->width, g->height};
  // The imposed size replaces only the size given; the asked size stays the window's own, for Tell
  // and for letting go.
  if (Imposes()) std::tie(client.width, client.height) = *m_script.size;
  std::tie(client.x, client.y) = Inside(client.staticGravity, g->x, g->y);
  if (m_script.frameAt) {
    std::tie(client.x, client.y) = *m_script.frameAt;
    // frameAt is the frame's outer corner, while client.x and client.y are where the window's
    // contents begin. With a border of 2 and a title of 20, a frame at (300, 100) puts them at
    // (302, 122).
    client.x += m_script.border;
    client.y += m_script.title + m_script.border;
  }
  // Stored before any call to Place or Tell, since both work on m_client.
  m_client = client;
  const int b = m_script.border;
  if (m_script.answer == ManagerScript::Answer::Bare) {
    Place(client.x, client.y, client.width, client.height, false);
    xcb_map_window(m_c, window);
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    return;
  }
  const bool contain = m_script.answer == ManagerScript::Answer::Contain;
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
  // Once reparented, the window is a child of the frame, and the root's redirect no longer catches
  // its requests; the frame therefore needs the same mask.
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  if (contain) {
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, client.frame, m_root, kFrameX, kFrameY,
                      static_cast<std::uint16_t>(screen->width_in_pixels - kFrameX),
                      static_cast<std::uint16_t>(screen->height_in_pixels - kFrameY), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  } else {
    // The reverse of the sum above: contents at (302, 122), sized 64 x 48, give a frame at (300,
    // 100) of 68 x 72.
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, client.frame, m_root, static_cast<std::int16_t>(client.x - b),
                      static_cast<std::int16_t>(client.y - m_script.title - b),
                      static_cast<std::uint16_t>(client.width + 2 * b),
                      static_cast<std::uint16_t>(client.height + m_script.title + 2 * b), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  if (b != 0) {
    const std::uint32_t width = static_cast<std::uint32_t>(b);
    xcb_configure_window(m_c, window, XCB_CONFIG_WINDOW_BORDER_WIDTH, &width);
  }
  xcb_reparent_window(m_c, window, client.frame, static_cast<std::int16_t>(contain ? client.x - kFrameX : 0),
                      static_cast<std::int16_t>(contain ? client.y - kFrameY : m_script.title));
  if (m_script.publishes) PublishExtents(window);
  if (Imposes()) Place(client.x, client.y, client.width, client.height, contain);
  if (m_script.withdrawMs != 0) {
    const std::array<std::uint32_t, 2> normal{1, 0};  // NormalState, no icon window
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_wmState, m_wmState, 32, normal.size(), normal.data());
  }
  xcb_map_window(m_c, window);
  // The frame comes after the window, so both appear together. The focus follows both, because the
  // server refuses it to a window that is not viewable.
  xcb_map_window(m_c, client.frame);
  xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  // Those that never say where they keep a window say nothing of the first place either.
  if (!contain && m_script.answer != ManagerScript::Answer::Clamp && m_script.answer != ManagerScript::Answer::Ignore) {
    Tell(client.x, client.y);
  }
}

void ScriptedManager::Withdraw() {
  xcb_flush(m_c);
  std::this_thread::sleep_for(std::chrono::milliseconds(m_script.withdrawMs));
  // Out of the frame first: destroying the frame would destroy a window still inside it. WM_STATE
  // goes last, and with m_client cleared the next map request is managed afresh.
  xcb_reparent_window(m_c, m_client->window, m_root, static_cast<std::int16_t>(m_client->x),
                      static_cast<std::int16_t>(m_client->y));
  xcb_destroy_window(m_c, m_client->frame);
  xcb_delete_property(m_c, m_client->window, m_wmState);
  xcb_flush(m_c);
  m_client.reset();
}

// Turns the place a request names into where the contents begin on the root. For (100, 100), a
// border of 2 and a title of 20: Bare gives (102, 102), static gravity (100, 100), and otherwise,
// the frame's corner being meant, (102, 122).
std::pair<int, int> ScriptedManager::Inside(bool staticGravity, int x, int y) const {
  if (m_script.answer == ManagerScript::Answer::Bare) return {x + m_script.border, y + m_script.border};
  if (staticGravity) return {x, y};
  return {x + m_script.border, y + m_script.title + m_script.border};
}

void ScriptedManager::Answer(const xcb_configure_request_event_t &request) {
  const Client &client = *m_client;
  auto [x, y] = Inside(client.staticGravity, request.x, request.y);
  // Fields outside the mask carry the window's present geometry, whose x and y are relative to its
  // frame; the recorded place on the root is used instead. A missing size falls back to the last
  // one asked for, not the imposed one.
  if (!(request.value_mask & XCB_CONFIG_WINDOW_X)) x = client.x;
  if (!(request.value_mask & XCB_CONFIG_WINDOW_Y)) y = client.y;
  int width = request.value_mask & XCB_CONFIG_WINDOW_WIDTH ? request.width : client.askedWidth;
  int height = request.value_mask & XCB_CONFIG_WINDOW_HEIGHT ? request.height : client.askedHeight;
  m_client->askedWidth = width;
  m_client->askedHeight = height;
  if (Imposes()) std::tie(width, height) = *m_script.size;
  ++m_answered;
  switch (m_script.answer) {
    case ManagerScript::Answer::Grant:
    case ManagerScript::Answer::Coalesce:
      Place(x, y, width, height, false);
      Tell(x, y);
      return;
    case ManagerScript::Answer::Refuse:
      // The wall is a limit even at 0 here, unlike in Clamp and Contain. Past it both coordinates
      // are kept, though only x is tested, and the new size is still granted.
      if (x > m_script.wall) {
        x = client.x;
        y = client.y;
      }
      Place(x, y, width, height, false);
      Tell(x, y);
      return;
    case ManagerScript::Answer::Clamp:
      // A wall of 0 means none. With one at 500, a request for x = 620 ends at 500 with its y
      // granted, and the client is not told.
      if (m_script.wall != 0) x = std::min(x, m_script.wall);
      Place(x, y, width, height, false);
      return;
    case ManagerScript::Answer::QuietRefuse:
      // Granted without a word; only a refusal is told.
      if (x <= m_script.wall) {
        Place(x, y, width, height, false);
        return;
      }
      Place(client.x, client.y, width, height, false);
      Tell(client.x, client.y);
      return;
    case ManagerScript::Answer::Contain:
      if (m_script.wall != 0) x = std::min(x, m_script.wall);
      Place(x, y, width, height, true);
      return;
    case ManagerScript::Answer::Ignore:
      // The size is granted and the place kept, with no notice of it.
      Place(client.x, client.y, width, height, false);
      return;
    case ManagerScript::Answer::Bare:
      Place(x, y, width, height, false);
      return;
  }
}

// Records the new geometry, then configures the windows to match. x and y are where the contents
// begin on the root, whichever mode is in use.
void ScriptedManager::Place(int x, int y, int width, int height, bool contained) {
  Client &client = *m_client;
  client.x = x;
  client.y = y;
  client.width = width;
  client.height = height;
  const std::uint16_t all =
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
  xcb_configure_window_value_list_t place{};
  place.width = static_cast<std::uint32_t>(width);
  place.height = static_cast<std::uint32_t>(height);
  if (contained) {
    // The frame stays still and the window moves within it: (105, 108) on the root is (100, 100)
    // in the frame.
    place.x = x - kFrameX;
    place.y = y - kFrameY;
    xcb_configure_window_aux(m_c, client.window, all, &place);
    return;
  }
  const int b = m_script.border;
  if (m_script.answer == ManagerScript::Answer::Bare) {
    // X places a window by the outer corner of its border, so the border that Inside added is
    // taken off again.
    place.x = x - b;
    place.y = y - b;
    place.border_width = static_cast<std::uint32_t>(b);
    xcb_configure_window_aux(m_c, client.window, all | XCB_CONFIG_WINDOW_BORDER_WIDTH, &place);
    return;
  }
  place.x = x - b;
  place.y = y - m_script.title - b;
  place.width += static_cast<std::uint32_t>(2 * b);
  place.height += static_cast<std::uint32_t>(m_script.title + 2 * b);
  xcb_configure_window_aux(m_c, client.frame, all, &place);
  // The client is configured as well, in its frame, as real managers do,
  // with the border it keeps; the server tells it nothing unless its size
  // changes.
  place.x = 0;
  place.y = m_script.title;
  place.width = static_cast<std::uint32_t>(width);
  place.height = static_cast<std::uint32_t>(height);
  place.border_width = static_cast<std::uint32_t>(b);
  xcb_configure_window_aux(m_c, client.window, all | XCB_CONFIG_WINDOW_BORDER_WIDTH, &place);
}

void ScriptedManager::PublishExtents(xcb_window_t window) {
  const auto b = static_cast<std::uint32_t>(m_script.border), title = static_cast<std::uint32_t>(m_script.title);
  // In the property's order of left, right, top, bottom: a border of 2 and a title of 20 give 2,
  // 2, 22, 2.
  const std::array<std::uint32_t, 4> extents{b, b, title + b, b};
  xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_extents, XCB_ATOM_CARDINAL, 32, extents.size(),
                      extents.data());
}

// ICCCM 4.1.5: the client's place on the root, in a notice of the manager's own.
void ScriptedManager::Tell(int x, int y) {
  const Client &client = *m_client;
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY;
  e.event = client.window;
  e.window = client.window;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  // Under an imposed size the notice repeats the size the client asked for, not the one it has:
  // asked 64 x 48 and given 200 x 150, it is told 64 x 48.
  e.width = static_cast<std::uint16_t>(Imposes() ? client.askedWidth : client.width);
  e.height = static_cast<std::uint16_t>(Imposes() ? client.askedHeight : client.height);
  xcb_send_event(m_c, 0, client.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&e));
}

}  // namespace x11_test
