// SPDX-License-Identifier: MIT
// The few requests of six extensions the driver speaks (MIT-SHM, RandR,
// SYNC, XInput, DAMAGE, XFixes), under the names and with the types of
// XCB's headers, put together here and sent through XCB itself. XCB's
// generated library for each would cost the loader some 40 us at every
// start (a file opened and mapped, its symbols looked up), a quarter of the
// time before the first request; only their headers are used. Hidden, like
// all of the runtime: a program that links the libraries too keeps theirs.
#include <sys/uio.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/sync.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstddef>
#include <cstdint>

// Sends requests of six X extensions and collects their replies without the extensions' own XCB
// libraries. Each request function fills a zeroed wire struct and hands it to Send, which returns
// the sequence number that becomes the cookie. For a request with an answer, the matching reply
// function passes that cookie to Wait, which blocks until the answer is there. The six ids are
// shared by all calls and stay writable, since XCB numbers an id in place when it first looks the
// extension up. XCB closes the connection when a request names an extension the server lacks, so
// presence has to be established before the first Send.
xcb_extension_t xcb_shm_id = {"MIT-SHM", 0};
xcb_extension_t xcb_randr_id = {"RANDR", 0};
xcb_extension_t xcb_sync_id = {"SYNC", 0};
xcb_extension_t xcb_input_id = {"XInputExtension", 0};
xcb_extension_t xcb_damage_id = {"DAMAGE", 0};
xcb_extension_t xcb_xfixes_id = {"XFIXES", 0};

namespace {

// The request's fixed part (XCB fills in its opcodes and length), then a
// list of `tailSize` bytes, each padded to whole words. Asks for a reply,
// or for an error to be kept, where `checked`.
template <class Request>
unsigned int Send(xcb_connection_t *c, xcb_extension_t &ext, std::uint8_t opcode, bool isVoid, bool checked,
                  Request &request, const void *tail = nullptr, std::size_t tailSize = 0) {
  // The count covers the parts from parts[2] on: struct and padding, plus list and padding when
  // there is a tail. A null tail leaves the last two entries uncounted. isVoid tells XCB whether
  // to expect a reply; a wrong value here would upset its matching of answers to requests.
  const xcb_protocol_request_t protocol{tail ? 4u : 2u, &ext, opcode, isVoid ? std::uint8_t{1} : std::uint8_t{0}};
  // XCB writes its own words before the parts it is given.
  iovec parts[6]{};
  // The struct is passed by non-const reference because XCB writes the major opcode, the minor
  // opcode and the length into this very memory before sending.
  parts[2] = {&request, sizeof request};
  // Negating an unsigned size and keeping the low two bits gives the bytes missing to the next
  // multiple of four: a size of 14 gives 2, a size of 16 gives 0. XCB replaces a null base with
  // zero bytes of its own, so the padding needs no buffer.
  parts[3] = {nullptr, -sizeof request & 3};
  // iovec has no const variant, hence the cast; the list is only read from.
  parts[4] = {const_cast<void *>(tail), tailSize};
  parts[5] = {nullptr, -tailSize & 3};
  // Passing parts + 2 leaves two free entries in front, which XCB may use for output already
  // queued and for the longer length field of big requests. Passing parts itself would let it
  // write ahead of the array. Without the checked flag, an error to a void request turns up among
  // the events instead of being kept for the caller.
  return xcb_send_request(c, checked ? XCB_REQUEST_CHECKED : 0, parts + 2, &protocol);
}

// Flushes what is queued and blocks until the answer to that sequence number arrives. The reply is
// allocated by XCB and the caller frees it. On an error the result is null and the error, also the
// caller's to free, goes to *e; with a null e it is dropped.
template <class Reply>
Reply *Wait(xcb_connection_t *c, unsigned int sequence, xcb_generic_error_t **e) {
  return static_cast<Reply *>(xcb_wait_for_reply(c, sequence, e));
}

}  // namespace

// MIT-SHM

xcb_void_cookie_t xcb_shm_attach_checked(xcb_connection_t *c, xcb_shm_seg_t shmseg, uint32_t shmid, uint8_t read_only) {
  xcb_shm_attach_request_t r{};
  r.shmseg = shmseg;
  r.shmid = shmid;
  r.read_only = read_only;
  // Checked, so that a server unable to attach the segment can be noticed: the caller passes the
  // cookie to xcb_request_check, which waits for the verdict.
  return {Send(c, xcb_shm_id, XCB_SHM_ATTACH, true, true, r)};
}

// Unchecked, so an error for an unknown segment comes through the event queue and the cookie can
// be ignored.
xcb_void_cookie_t xcb_shm_detach(xcb_connection_t *c, xcb_shm_seg_t shmseg) {
  xcb_shm_detach_request_t r{};
  r.shmseg = shmseg;
  return {Send(c, xcb_shm_id, XCB_SHM_DETACH, true, false, r)};
}

// The pixels stay in shared memory and the request carries just their description. The total size
// describes the whole image starting at offset, and the src rectangle picks a part of it. The
// server reads the segment when it gets to the request, not during this call, so the memory must
// stay unchanged until then; a nonzero send_event asks for a completion event that tells when.
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x, uint16_t src_y,
                                    uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                                    uint8_t depth, uint8_t format, uint8_t send_event, xcb_shm_seg_t shmseg,
                                    uint32_t offset) {
  xcb_shm_put_image_request_t r{};
  r.drawable = drawable;
  r.gc = gc;
  r.total_width = total_width;
  r.total_height = total_height;
  r.src_x = src_x;
  r.src_y = src_y;
  r.src_width = src_width;
  r.src_height = src_height;
  r.dst_x = dst_x;
  r.dst_y = dst_y;
  r.depth = depth;
  r.format = format;
  r.send_event = send_event;
  r.shmseg = shmseg;
  r.offset = offset;
  return {Send(c, xcb_shm_id, XCB_SHM_PUT_IMAGE, true, false, r)};
}

// The server writes the pixels into the segment at offset, which therefore must not be attached
// read-only. The reply holds no pixels, but its arrival marks the moment they may be read.
xcb_shm_get_image_cookie_t xcb_shm_get_image(xcb_connection_t *c, xcb_drawable_t drawable, int16_t x, int16_t y,
                                             uint16_t width, uint16_t height, uint32_t plane_mask, uint8_t format,
                                             xcb_shm_seg_t shmseg, uint32_t offset) {
  xcb_shm_get_image_request_t r{};
  r.drawable = drawable;
  r.x = x;
  r.y = y;
  r.width = width;
  r.height = height;
  r.plane_mask = plane_mask;
  r.format = format;
  r.shmseg = shmseg;
  r.offset = offset;
  return {Send(c, xcb_shm_id, XCB_SHM_GET_IMAGE, false, true, r)};
}

xcb_shm_get_image_reply_t *xcb_shm_get_image_reply(xcb_connection_t *c, xcb_shm_get_image_cookie_t cookie,
                                                   xcb_generic_error_t **e) {
  return Wait<xcb_shm_get_image_reply_t>(c, cookie.sequence, e);
}

// RandR

xcb_randr_query_version_cookie_t xcb_randr_query_version(xcb_connection_t *c, uint32_t major_version,
                                                         uint32_t minor_version) {
  xcb_randr_query_version_request_t r{};
  r.major_version = major_version;
  r.minor_version = minor_version;
  return {Send(c, xcb_randr_id, XCB_RANDR_QUERY_VERSION, false, true, r)};
}

xcb_randr_query_version_reply_t *xcb_randr_query_version_reply(xcb_connection_t *c,
                                                               xcb_randr_query_version_cookie_t cookie,
                                                               xcb_generic_error_t **e) {
  return Wait<xcb_randr_query_version_reply_t>(c, cookie.sequence, e);
}

xcb_randr_get_monitors_cookie_t xcb_randr_get_monitors(xcb_connection_t *c, xcb_window_t window, uint8_t get_active) {
  xcb_randr_get_monitors_request_t r{};
  r.window = window;
  r.get_active = get_active;
  return {Send(c, xcb_randr_id, XCB_RANDR_GET_MONITORS, false, true, r)};
}

xcb_randr_get_monitors_reply_t *xcb_randr_get_monitors_reply(xcb_connection_t *c,
                                                             xcb_randr_get_monitors_cookie_t cookie,
                                                             xcb_generic_error_t **e) {
  return Wait<xcb_randr_get_monitors_reply_t>(c, cookie.sequence, e);
}

// Asks for the configuration the server already knows, without making it probe the hardware for
// changes.
xcb_randr_get_screen_resources_current_cookie_t xcb_randr_get_screen_resources_current(xcb_connection_t *c,
                                                                                       xcb_window_t window) {
  xcb_randr_get_screen_resources_current_request_t r{};
  r.window = window;
  return {Send(c, xcb_randr_id, XCB_RANDR_GET_SCREEN_RESOURCES_CURRENT, false, true, r)};
}

xcb_randr_get_screen_resources_current_reply_t *xcb_randr_get_screen_resources_current_reply(
    xcb_connection_t *c, xcb_randr_get_screen_resources_current_cookie_t cookie, xcb_generic_error_t **e) {
  return Wait<xcb_randr_get_screen_resources_current_reply_t>(c, cookie.sequence, e);
}

// After the reply's fixed part: its CRTCs, then its outputs.
int xcb_randr_get_screen_resources_current_outputs_length(const xcb_randr_get_screen_resources_current_reply_t *R) {
  return R->num_outputs;
}

// The result points into the reply and is valid until the reply is freed. It has no terminator;
// the length function gives the count.
xcb_randr_output_t *xcb_randr_get_screen_resources_current_outputs(
    const xcb_randr_get_screen_resources_current_reply_t *R) {
  // R + 1 steps over the whole fixed part, 32 bytes. With two CRTCs of 4 bytes each, the outputs
  // start at byte 40.
  const auto *crtcs = reinterpret_cast<const xcb_randr_crtc_t *>(R + 1);
  return const_cast<xcb_randr_output_t *>(reinterpret_cast<const xcb_randr_output_t *>(crtcs + R->num_crtcs));
}

xcb_randr_get_output_info_cookie_t xcb_randr_get_output_info(xcb_connection_t *c, xcb_randr_output_t output,
                                                             xcb_timestamp_t config_timestamp) {
  xcb_randr_get_output_info_request_t r{};
  r.output = output;
  r.config_timestamp = config_timestamp;
  return {Send(c, xcb_randr_id, XCB_RANDR_GET_OUTPUT_INFO, false, true, r)};
}

// The reply has a status field of its own besides X errors, so a non-null result can still report
// a failure.
xcb_randr_get_output_info_reply_t *xcb_randr_get_output_info_reply(xcb_connection_t *c,
                                                                   xcb_randr_get_output_info_cookie_t cookie,
                                                                   xcb_generic_error_t **e) {
  return Wait<xcb_randr_get_output_info_reply_t>(c, cookie.sequence, e);
}

// After the reply's fixed part: its CRTCs, modes and clones (a word each),
// then its name.
uint8_t *xcb_randr_get_output_info_name(const xcb_randr_get_output_info_reply_t *R) {
  const auto *words = reinterpret_cast<const std::uint32_t *>(R + 1);
  // num_preferred is left out because it counts leading entries of the mode list and has no list
  // of its own. With 1 CRTC, 20 modes and no clones, 21 words are skipped, and the name starts 84
  // bytes after the fixed part.
  const std::size_t skipped = std::size_t{R->num_crtcs} + R->num_modes + R->num_clones;
  return const_cast<uint8_t *>(reinterpret_cast<const uint8_t *>(words + skipped));
}

// The name is not null-terminated, so it must be read with this length, in bytes.
int xcb_randr_get_output_info_name_length(const xcb_randr_get_output_info_reply_t *R) { return R->name_len; }

// SYNC

xcb_sync_initialize_cookie_t xcb_sync_initialize(xcb_connection_t *c, uint8_t desired_major_version,
                                                 uint8_t desired_minor_version) {
  xcb_sync_initialize_request_t r{};
  r.desired_major_version = desired_major_version;
  r.desired_minor_version = desired_minor_version;
  return {Send(c, xcb_sync_id, XCB_SYNC_INITIALIZE, false, true, r)};
}

xcb_sync_initialize_reply_t *xcb_sync_initialize_reply(xcb_connection_t *c, xcb_sync_initialize_cookie_t cookie,
                                                       xcb_generic_error_t **e) {
  return Wait<xcb_sync_initialize_reply_t>(c, cookie.sequence, e);
}

xcb_sync_list_system_counters_cookie_t xcb_sync_list_system_counters(xcb_connection_t *c) {
  // The request has no fields, yet the struct is needed as the place where XCB writes opcodes and
  // length.
  xcb_sync_list_system_counters_request_t r{};
  return {Send(c, xcb_sync_id, XCB_SYNC_LIST_SYSTEM_COUNTERS, false, true, r)};
}

xcb_sync_list_system_counters_reply_t *xcb_sync_list_system_counters_reply(
    xcb_connection_t *c, xcb_sync_list_system_counters_cookie_t cookie, xcb_generic_error_t **e) {
  return Wait<xcb_sync_list_system_counters_reply_t>(c, cookie.sequence, e);
}

// Returns at once, but the server then holds back this client's later requests until one of the
// conditions is met. Waiting for any reply after it therefore blocks just as long.
xcb_void_cookie_t xcb_sync_await(xcb_connection_t *c, uint32_t wait_list_len,
                                 const xcb_sync_waitcondition_t *wait_list) {
  xcb_sync_await_request_t r{};
  // wait_list_len counts conditions, not bytes: two conditions of 28 bytes make a 56-byte tail.
  // The fixed part has no count, so the server derives it from the request's length.
  return {Send(c, xcb_sync_id, XCB_SYNC_AWAIT, true, false, r, wait_list,
               wait_list_len * sizeof(xcb_sync_waitcondition_t))};
}

// XInput

xcb_input_xi_query_version_cookie_t xcb_input_xi_query_version(xcb_connection_t *c, uint16_t major_version,
                                                               uint16_t minor_version) {
  xcb_input_xi_query_version_request_t r{};
  r.major_version = major_version;
  r.minor_version = minor_version;
  return {Send(c, xcb_input_id, XCB_INPUT_XI_QUERY_VERSION, false, true, r)};
}

xcb_input_xi_query_version_reply_t *xcb_input_xi_query_version_reply(xcb_connection_t *c,
                                                                     xcb_input_xi_query_version_cookie_t cookie,
                                                                     xcb_generic_error_t **e) {
  return Wait<xcb_input_xi_query_version_reply_t>(c, cookie.sequence, e);
}

// Each mask is its header, then as many words as the header says.
xcb_void_cookie_t xcb_input_xi_select_events_checked(xcb_connection_t *c, xcb_window_t window, uint16_t num_mask,
                                                     const xcb_input_event_mask_t *masks) {
  xcb_input_xi_select_events_request_t r{};
  r.window = window;
  r.num_mask = num_mask;
  // Grows into the byte length of all masks and serves as the offset of the next one meanwhile.
  std::size_t size = 0;
  for (uint16_t i = 0; i < num_mask; ++i) {
    // Entries differ in length, so masks[i] would land on the mask words of the first entry. The
    // caller must lay them out back to back.
    const auto *mask = reinterpret_cast<const xcb_input_event_mask_t *>(reinterpret_cast<const char *>(masks) + size);
    // mask_len counts 4-byte words. Masks of one and two words take 4 + 4 and 4 + 8 bytes, so the
    // second starts at 8 and the total is 20.
    size += sizeof *mask + std::size_t{mask->mask_len} * 4;
  }
  return {Send(c, xcb_input_id, XCB_INPUT_XI_SELECT_EVENTS, true, true, r, masks, size)};
}

// DAMAGE

xcb_damage_query_version_cookie_t xcb_damage_query_version(xcb_connection_t *c, uint32_t client_major_version,
                                                           uint32_t client_minor_version) {
  xcb_damage_query_version_request_t r{};
  r.client_major_version = client_major_version;
  r.client_minor_version = client_minor_version;
  return {Send(c, xcb_damage_id, XCB_DAMAGE_QUERY_VERSION, false, true, r)};
}

xcb_damage_query_version_reply_t *xcb_damage_query_version_reply(xcb_connection_t *c,
                                                                 xcb_damage_query_version_cookie_t cookie,
                                                                 xcb_generic_error_t **e) {
  return Wait<xcb_damage_query_version_reply_t>(c, cookie.sequence, e);
}

// The caller supplies a fresh id for damage, and the server ties its new object to it. The request
// is unchecked, so a failure shows up as an error event, and later uses of the id fail too.
xcb_void_cookie_t xcb_damage_create(xcb_connection_t *c, xcb_damage_damage_t damage, xcb_drawable_t drawable,
                                    uint8_t level) {
  xcb_damage_create_request_t r{};
  r.damage = damage;
  r.drawable = drawable;
  r.level = level;
  return {Send(c, xcb_damage_id, XCB_DAMAGE_CREATE, true, false, r)};
}

xcb_void_cookie_t xcb_damage_destroy(xcb_connection_t *c, xcb_damage_damage_t damage) {
  xcb_damage_destroy_request_t r{};
  r.damage = damage;
  return {Send(c, xcb_damage_id, XCB_DAMAGE_DESTROY, true, false, r)};
}

// XFixes

xcb_xfixes_query_version_cookie_t xcb_xfixes_query_version(xcb_connection_t *c, uint32_t client_major_version,
                                                           uint32_t client_minor_version) {
  xcb_xfixes_query_version_request_t r{};
  r.client_major_version = client_major_version;
  r.client_minor_version = client_minor_version;
  return {Send(c, xcb_xfixes_id, XCB_XFIXES_QUERY_VERSION, false, true, r)};
}

xcb_xfixes_query_version_reply_t *xcb_xfixes_query_version_reply(xcb_connection_t *c,
                                                                 xcb_xfixes_query_version_cookie_t cookie,
                                                                 xcb_generic_error_t **e) {
  return Wait<xcb_xfixes_query_version_reply_t>(c, cookie.sequence, e);
}

// Sets the whole event mask for this window and selection: a later call replaces the earlier
// choice, and a mask of 0 ends the notifications.
xcb_void_cookie_t xcb_xfixes_select_selection_input(xcb_connection_t *c, xcb_window_t window, xcb_atom_t selection,
                                                    uint32_t event_mask) {
  xcb_xfixes_select_selection_input_request_t r{};
  r.window = window;
  r.selection = selection;
  r.event_mask = event_mask;
  return {Send(c, xcb_xfixes_id, XCB_XFIXES_SELECT_SELECTION_INPUT, true, false, r)};
}
