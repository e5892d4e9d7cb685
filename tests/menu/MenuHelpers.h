// SPDX-License-Identifier: MIT
// What the menu tests share: reading a menu back through its messages, and
// the system-menu extension written as a program of the platform writes it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "DriverSpy.h"
#include "Runtime.h"
#include "MessageLog.h"
#include "os2.h"

namespace pm::test {

struct ItemView {
  USHORT id;
  USHORT style;
  USHORT attributes;
  std::string text;
  bool hasSubmenu;
  bool operator==(const ItemView &) const = default;
};

inline void PrintTo(const ItemView &v, std::ostream *os) {
  *os << "{id " << std::hex << v.id << " style " << v.style << " attr " << v.attributes << std::dec << " \"" << v.text
      << "\"" << (v.hasSubmenu ? " submenu" : "") << "}";
}

// Every item of `menu`, in order, as MM_QUERYITEMCOUNT, MM_ITEMIDFROMPOSITION,
// MM_QUERYITEM and MM_QUERYITEMTEXT report them.
std::vector<ItemView> ReadMenu(HWND menu);

// The system pull-down of a frame's system-menu control.
HWND PullDownOf(HWND sysMenu);

// The program's extension of its system menu, as a program does it: one
// insertion record reused from row to row, the label buffer rewritten for
// each factor. Gives the Magnification submenu.
HWND ExtendSystemMenu(HWND sysMenu, bool crosshatch, SHORT magnification);

// A desktop (headless, or X11 as the environment says) large enough for the program's whole system menu (its
// Magnification submenu is 290 pixels high), with a frame of the
// program's controls at (20, 330)-(140, 430) and a client that passes
// everything to WinDefWindowProc.
class MenuDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Drain() { m_display.Drain(hab); }

  DriverSpy *driver = nullptr;
  HeadlessDriver *headless = nullptr;  // null on X11
  TestInput *input = nullptr;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
  std::unique_ptr<MessageLog> log;

 private:
  TestDisplay m_display;
};

}  // namespace pm::test
