// SPDX-License-Identifier: MIT
// The X11 side of TestInput: XTest events on a connection of its own,
// each flushed through the server before the call returns.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "TestInput.h"

namespace pm::test {
namespace {

struct CloseDisplay {
  void operator()(Display *d) const { XCloseDisplay(d); }
};

KeySym SymOf(const std::string &name) {
  static const struct {
    const char *name;
    KeySym sym;
  } kNamed[] = {
      {"Enter", XK_Return}, {"Escape", XK_Escape}, {"Tab", XK_Tab},   {"Space", XK_space},
      {"Up", XK_Up},        {"Down", XK_Down},     {"Left", XK_Left}, {"Right", XK_Right},
  };
  for (const auto &k : kNamed)
    if (name == k.name) return k.sym;
  return name.size() == 1 ? XStringToKeysym(name.c_str()) : NoSymbol;
}

class XTestInput final : public TestInput {
 public:
  XTestInput(LONG width, LONG height) : m_display(XOpenDisplay(nullptr)), m_height(height) {
    if (!m_display) throw std::runtime_error("XTest input: the server cannot be reached");
    // Out of every test's way, so that a test's first move is a move: the
    // server reports none to where the pointer already is.
    Move(width - 1, height - 1);
  }
  // A button a test left down would swallow the next test's press.
  ~XTestInput() override {
    for (int button = 1; button <= 3; ++button)
      if (m_down[button]) Button(button, false);
  }
  XTestInput(const XTestInput &) = delete;
  XTestInput &operator=(const XTestInput &) = delete;
  void Move(LONG x, LONG y) override {
    XTestFakeMotionEvent(Get(), -1, static_cast<int>(x), static_cast<int>(m_height - 1 - y), CurrentTime);
    XSync(Get(), False);
  }
  void Press(int button) override { Button(button, true); }
  void Release(int button) override { Button(button, false); }
  // A name no key has (the headless desktop's tests try one) types nothing.
  void Key(const std::string &name) override {
    const KeySym sym = SymOf(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(Get(), sym);
    if (code == 0) return;
    XTestFakeKeyEvent(Get(), code, True, CurrentTime);
    XTestFakeKeyEvent(Get(), code, False, CurrentTime);
    XSync(Get(), False);
  }
  void Wait(std::uint64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void Close() override { ADD_FAILURE() << "an X server makes no close request of a test's"; }
  void End() override { ADD_FAILURE() << "an X server's input never ends"; }
  void Choose(const std::string &) override { ADD_FAILURE() << "only a headless script chooses by label"; }
  std::size_t Pending() const override { return 0; }

 private:
  Display *Get() const { return m_display.get(); }
  void Button(int button, bool press) {
    XTestFakeButtonEvent(Get(), static_cast<unsigned>(button), press ? True : False, CurrentTime);
    XSync(Get(), False);
    if (button >= 1 && button <= 3) m_down[button] = press;
  }

  std::unique_ptr<Display, CloseDisplay> m_display;
  LONG m_height;
  bool m_down[4] = {};
};

}  // namespace

std::unique_ptr<TestInput> MakeXTestInput(LONG width, LONG height) {
  return std::make_unique<XTestInput>(width, height);
}

}  // namespace pm::test
