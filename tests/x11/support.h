// SPDX-License-Identifier: MIT
// Helpers for the x11 driver's tests: the driver on the test server, and a
// second connection (Probe) that looks at the real screen and makes input
// the way a user would, through XTest, so the driver sees what a user's
// actions would make it see.
#pragma once

// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "gfx/Surface.h"
#include "input_events.h"

namespace x11_test {

inline constexpr int kScreenW = 1024;
inline constexpr int kScreenH = 768;

// The root picture: every pixel has its own colour (so no two neighbours
// share one), red from x, green from y, blue from both's high bits.
// Counted in X's terms, from the top-left.
inline pm::Pixel Pattern(int x, int y) {
  return static_cast<pm::Pixel>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4));
}

inline std::unique_ptr<pm::x11::X11Driver> MakeDriver(bool noShm = false, std::uint64_t fallbackMs = 250) {
  const char *display = std::getenv("DISPLAY");
  pm::x11::X11Config config;
  config.display = display ? display : "";
  config.noShm = noShm;
  config.pointerFallbackMs = fallbackMs;
  return std::make_unique<pm::x11::X11Driver>(config);
}

class Probe {
 public:
  Probe() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) throw std::runtime_error("the test server cannot be reached");
    m_root = XDefaultRootWindow(m_display.get());
    m_pixelMask = XDefaultDepth(m_display.get(), 0) >= 32 ? 0xFFFFFFFF : (1ul << XDefaultDepth(m_display.get(), 0)) - 1;
  }

  Display *Get() const { return m_display.get(); }
  Window Root() const { return m_root; }

  // Pixels of the real screen, top row first, from (x, y) in X's terms.
  std::vector<pm::Pixel> Read(int x, int y, int width, int height) const {
    XImage *image =
        XGetImage(Get(), m_root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<pm::Pixel> out;
    if (!image) return out;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        out.push_back(static_cast<pm::Pixel>(XGetPixel(image, col, row) & m_pixelMask));
      }
    }
    XDestroyImage(image);
    return out;
  }
  pm::Pixel At(int x, int y) const { return Read(x, y, 1, 1).at(0); }

  // `encode` turns a 0x00RRGGBB colour into a pixel of the server's visual.
  void ShowPattern(unsigned long (*encode)(pm::Pixel) = [](pm::Pixel c) -> unsigned long { return c; }) {
    Display *d = Get();
    const int depth = XDefaultDepth(d, 0);
    const Pixmap pixmap = XCreatePixmap(d, m_root, kScreenW, kScreenH, static_cast<unsigned>(depth));
    XImage *image = XCreateImage(d, XDefaultVisual(d, 0), static_cast<unsigned>(depth), ZPixmap, 0, nullptr, kScreenW,
                                 kScreenH, 32, 0);
    std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * kScreenH);
    image->data = data.data();
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) XPutPixel(image, x, y, encode(Pattern(x, y)));
    }
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, kScreenW, kScreenH);
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, m_root, pixmap);
    XClearWindow(d, m_root);
    XFreePixmap(d, pixmap);
    XSync(d, False);
  }

  // A window of another client, filled with `color`.
  Window MakeWindow(int x, int y, int width, int height, unsigned long color) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = color;
    const Window w = XCreateWindow(Get(), m_root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                   CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(Get(), w);
    XSync(Get(), False);
    return w;
  }
  void Paint(Window w, unsigned long color) {
    XSetWindowBackground(Get(), w, color);
    XClearWindow(Get(), w);
    XSync(Get(), False);
  }

  // Real motion and clicks, as a user's hand makes them (X's terms).
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(Get(), -1, x, y, CurrentTime);
    XSync(Get(), False);
  }
  void Button(unsigned button, bool press) {
    XTestFakeButtonEvent(Get(), button, press ? True : False, CurrentTime);
    XSync(Get(), False);
  }
  // A move made of small steps, as a hand makes it.
  void Glide(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    for (int s = 1; s <= kSteps; ++s) {
      MoveTo(fromX + (toX - fromX) * s / kSteps, fromY + (toY - fromY) * s / kSteps);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The same with the first button held.
  void Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    Button(1, true);
    Glide(fromX, fromY, toX, toY);
    Button(1, false);
  }
  // `key` with `modifier` (XK_Alt_L, XK_Shift_L) held.
  void Chord(KeySym modifier, KeySym key) {
    const KeyCode held = XKeysymToKeycode(Get(), modifier);
    const KeyCode code = XKeysymToKeycode(Get(), key);
    XTestFakeKeyEvent(Get(), held, True, CurrentTime);
    XTestFakeKeyEvent(Get(), code, True, CurrentTime);
    XTestFakeKeyEvent(Get(), code, False, CurrentTime);
    XTestFakeKeyEvent(Get(), held, False, CurrentTime);
    XSync(Get(), False);
  }
  void Key(KeySym sym, bool shift = false) {
    const KeyCode code = XKeysymToKeycode(Get(), sym);
    const KeyCode shiftCode = XKeysymToKeycode(Get(), XK_Shift_L);
    if (shift) XTestFakeKeyEvent(Get(), shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(Get(), code, True, CurrentTime);
    XTestFakeKeyEvent(Get(), code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(Get(), shiftCode, False, CurrentTime);
    XSync(Get(), False);
  }

  // The child of the root that holds `w`: itself, or a window manager's frame.
  Window TopAncestor(Window w) const {
    for (;;) {
      Window root = 0;
      Window parent = 0;
      Window *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(Get(), w, &root, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  }

  // Direct children of the root, bottom to top.
  std::vector<Window> Stacking() const {
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(Get(), m_root, &root, &parent, &children, &count)) {
      out.assign(children, children + count);
      if (children) XFree(children);
    }
    return out;
  }

 private:
  struct Closer {
    void operator()(Display *d) const { XCloseDisplay(d); }
  };
  std::unique_ptr<Display, Closer> m_display;
  Window m_root = 0;
  unsigned long m_pixelMask = 0xFFFFFF;
};

// Waits, reading the driver's input meanwhile, until `done` holds (a window
// manager answers in its own time); false if it never did in `ms`.
template <typename Done>
bool WaitUntil(pm::DisplayDriver &driver, Done done, std::uint64_t ms = 3000) {
  for (std::uint64_t waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    driver.WaitEvent(20);
  }
  return done();
}

// Events until none comes for `quietMs`.
inline std::vector<pm::InputEvent> Collect(pm::DisplayDriver &driver, std::uint64_t quietMs = 150) {
  std::vector<pm::InputEvent> out;
  while (auto e = driver.WaitEvent(quietMs)) out.push_back(*e);
  return out;
}

// Polls `done` every 10 ms until it holds or `ms` pass.
template <typename Done>
bool PollUntil(Done done, int ms = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Events as strings, what any display reports alike.
using test_support::Describe;

}  // namespace x11_test
