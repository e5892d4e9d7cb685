// SPDX-License-Identifier: MIT
// The check for warps, which make no raw motion: where the pointer is,
// asked a set time after the last check. The server keeps the time: on a
// connection of its own, a SYNC Await on its SERVERTIME counter holds a
// pointer query back until the time has come, so each check wakes the
// driver once, its answer already there, and an idle driver sleeps between
// checks whatever else wakes it. An Await holds every later request of its
// connection, hence a connection for it alone, opened at the first check.
//
// A server without SYNC or its SERVERTIME counter, a connection that fails,
// or an Await the server answers long before its time leaves the driver to
// time the checks itself (Available is false from then on).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "drivers/x11/ScreenReader.h"

namespace pm::x11 {

// The counter named `name` in the body of SYNC's ListSystemCounters answer
// (`count` entries as the server tells it), read within `list` alone.
std::optional<std::uint32_t> FindSystemCounter(std::span<const std::uint8_t> list, std::uint32_t count,
                                               std::string_view name);

class PointerCheck {
 public:
  PointerCheck(std::string display, xcb_window_t root) : m_display(std::move(display)), m_root(root) {}

  bool Available() const { return m_available; }
  bool Armed() const { return m_asked.has_value(); }
  // While armed: when its time comes by our clock.
  std::uint64_t DueAt() const { return m_armedMs + m_waitMs; }
  // Armed, and its time has come by our clock.
  bool Due(std::uint64_t nowMs) const { return m_asked && nowMs >= DueAt(); }
  // Asks where the pointer is `ms` from now by the server's clock.
  void Arm(std::uint32_t ms, std::uint64_t nowMs);
  // The socket to wait on while armed.
  int Fd() const;
  // The answer, once it has come; nullopt before (or when the check failed).
  std::optional<PointerAnswer> Take(std::uint64_t nowMs);

 private:
  struct Closer {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
  };
  bool Open();
  void Fail();

  std::string m_display;
  xcb_window_t m_root;
  std::unique_ptr<xcb_connection_t, Closer> m_c;
  std::uint32_t m_counter = 0;          // SERVERTIME
  bool m_available = true;              // as far as is known
  std::optional<unsigned int> m_asked;  // the query's sequence
  std::uint64_t m_armedMs = 0;          // when asked, our clock
  std::uint32_t m_waitMs = 0;
};

}  // namespace pm::x11
