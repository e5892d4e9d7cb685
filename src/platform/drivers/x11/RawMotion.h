// SPDX-License-Identifier: MIT
// Pointer motion anywhere on the screen, from XInput2 raw events selected on
// the root. Raw events come even while another client grabs the pointer
// (from version 2.1 on, which is why we announce 2.2); each is only a
// wake-up: the driver asks where the pointer is once a burst. Warps of the
// pointer make no raw events, hence the driver's slow fallback query.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "drivers/x11/XConnection.h"

namespace pm::x11 {

// The selection's answer is taken at the first question, so that it comes
// with the start's next flight instead of one of its own.
class RawMotion {
 public:
  explicit RawMotion(XConnection &x);

  bool Available() const {
    TakeSelection();
    return m_opcode != 0;
  }
  bool Is(const xcb_generic_event_t &e) const;

 private:
  void TakeSelection() const;

  XConnection &m_x;
  mutable std::optional<XConnection::CheckAsked> m_selected;
  mutable std::uint8_t m_asking = 0;  // the opcode, once the selection is taken
  mutable std::uint8_t m_opcode = 0;
};

}  // namespace pm::x11
