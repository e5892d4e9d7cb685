// SPDX-License-Identifier: MIT
#include "drivers/x11/RawMotion.h"

#include <xcb/xinput.h>

namespace pm::x11 {

RawMotion::RawMotion(XConnection &x) : m_x(x) {
  // XInput's events come as generic events; its own numbers are those of
  // version 1's events, which must be no core ones either.
  const auto xi = x.Query(&xcb_input_id, 1);
  if (!xi) return;
  // XInput answers only a client that has announced its version first.
  const unsigned int asked = x.TakeAsked(XConnection::Asked::XInput);
  const auto cookie =
      asked != 0 ? xcb_input_xi_query_version_cookie_t{asked} : xcb_input_xi_query_version(x.Get(), 2, 2);
  const auto version = x.Answer<xcb_input_xi_query_version_reply_t>(cookie, xcb_input_xi_query_version_reply);
  if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) return;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  m_selected = x.AskRefused(xcb_input_xi_select_events_checked(x.Get(), x.Root(), 1, &mask.head));
  m_asking = xi->opcode;
}

void RawMotion::TakeSelection() const {
  if (!m_selected) return;
  const XConnection::CheckAsked asked = *m_selected;
  m_selected.reset();
  if (!m_x.Refused(asked, false)) m_opcode = m_asking;
}

bool RawMotion::Is(const xcb_generic_event_t &e) const {
  TakeSelection();
  if (m_opcode == 0 || (e.response_type & 0x7F) != XCB_GE_GENERIC) return false;
  const auto &g = reinterpret_cast<const xcb_ge_generic_event_t &>(e);
  return g.extension == m_opcode && g.event_type == XCB_INPUT_RAW_MOTION;
}

}  // namespace pm::x11
