// SPDX-License-Identifier: MIT
#include "drivers/x11/XWayland.h"

#include <xcb/randr.h>

#include <string_view>

namespace pm::x11 {

namespace {

constexpr std::string_view kExtension = "XWAYLAND";

}  // namespace

XWaylandCheck::XWaylandCheck(XConnection &x)
    : m_x(x),
      m_root(xcb_get_image(x.Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.Root(), 0, 0, 1, 1, ~0u)),
      m_extension(xcb_query_extension(x.Get(), kExtension.size(), kExtension.data())) {}

bool XWaylandCheck::Rootless() {
  // A refused read is what is asked about: no news.
  const bool readable = m_x.Answer<xcb_get_image_reply_t>(m_root, xcb_get_image_reply, true) != nullptr;
  const auto extension = m_x.Answer<xcb_query_extension_reply_t>(m_extension, xcb_query_extension_reply);
  if (readable) return false;
  return (extension && extension->present) || OutputsNamedXWayland();
}

// The first output's name tells: XWayland names all of its outputs alike.
bool XWaylandCheck::OutputsNamedXWayland() {
  if (!m_x.Query(&xcb_randr_id, XCB_RANDR_NOTIFY + 1)) return false;
  const auto resources = m_x.Answer<xcb_randr_get_screen_resources_current_reply_t>(
      xcb_randr_get_screen_resources_current(m_x.Get(), m_x.Root()), xcb_randr_get_screen_resources_current_reply,
      true);
  if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1) return false;
  const xcb_randr_output_t first = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
  const auto info = m_x.Answer<xcb_randr_get_output_info_reply_t>(
      xcb_randr_get_output_info(m_x.Get(), first, resources->config_timestamp), xcb_randr_get_output_info_reply, true);
  if (!info) return false;
  // The name as told, no longer than the reply that carries it.
  const auto *name = reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get()));
  const auto *end = reinterpret_cast<const char *>(info.get()) + 32 + std::size_t{info->length} * 4;
  const auto length = static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get()));
  if (name + length > end) return false;
  return std::string_view(name, length).starts_with(kExtension);
}

}  // namespace pm::x11
