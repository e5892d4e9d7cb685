// SPDX-License-Identifier: MIT
#include "drivers/x11/Monitors.h"

#include <xcb/randr.h>

#include <cstring>

#include "drivers/x11/Coordinates.h"

namespace pm::x11 {

std::vector<XRect> MonitorList::Read() {
  if (m_kept && m_kept->handed == m_x.Handed()) return m_kept->monitors;
  m_kept = Kept{m_x.Handed(), Ask()};
  return m_kept->monitors;
}

std::vector<XRect> MonitorList::Ask() {
  std::optional<xcb_randr_query_version_cookie_t> version;
  if (!m_tried) {
    m_tried = true;
    m_randr = m_x.Query(&xcb_randr_id, XCB_RANDR_NOTIFY + 1);
    if (m_randr) version = xcb_randr_query_version(m_x.Get(), 1, 5);
  }
  if (!m_randr) return {};
  // The first time with the version, in one round trip: a server below
  // 1.5 refuses the question, and that is no news.
  const auto asked = xcb_randr_get_monitors(m_x.Get(), m_x.Root(), 1);
  if (version) {
    const auto speaks = m_x.Answer<xcb_randr_query_version_reply_t>(*version, xcb_randr_query_version_reply);
    if (!speaks || speaks->major_version < 1 || (speaks->major_version == 1 && speaks->minor_version < 5)) {
      m_randr.reset();
      m_x.Answer<xcb_randr_get_monitors_reply_t>(asked, xcb_randr_get_monitors_reply, true);
      return {};
    }
  }
  const auto reply = m_x.Answer<xcb_randr_get_monitors_reply_t>(asked, xcb_randr_get_monitors_reply);
  if (!reply) return {};
  // XCB holds the reply's words as long as its header says, and no more.
  const std::span<const std::uint32_t> words(reinterpret_cast<const std::uint32_t *>(reply.get() + 1), reply->length);
  return MonitorsFromAnswer(words, reply->nMonitors, {0, 0, m_x.RootWidth(), m_x.RootHeight()});
}

std::vector<XRect> MonitorsFromAnswer(std::span<const std::uint32_t> words, std::uint32_t count, const XRect &root) {
  // Each monitor's record, then its outputs' numbers.
  constexpr std::size_t kRecordWords = sizeof(xcb_randr_monitor_info_t) / 4;
  static_assert(kRecordWords == 6);
  std::vector<XRect> out;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < count && at + kRecordWords <= words.size(); ++i) {
    xcb_randr_monitor_info_t info{};
    std::memcpy(&info, &words[at], sizeof info);
    at += kRecordWords + info.nOutput;
    const XRect r = Intersect({info.x, info.y, info.width, info.height}, root);
    if (r.Empty()) continue;
    if (info.primary) out.insert(out.begin(), r);
    else out.push_back(r);
  }
  return out;
}

}  // namespace pm::x11
