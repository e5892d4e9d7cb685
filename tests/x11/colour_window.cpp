// SPDX-License-Identifier: MIT
// x11_colour_window X Y WIDTH HEIGHT: another client's window on the
// screen, at X's (X, Y), whose colour changes to each 0xRRGGBB read from a
// line of standard input; the window goes at the end of the input. The
// live view's tests and benchmarks animate the screen with it.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: x11_colour_window X Y WIDTH HEIGHT\n");
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x11_colour_window: no display\n");
    return 1;
  }
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0;
  const Window w = XCreateWindow(d, XDefaultRootWindow(d), std::atoi(argv[1]), std::atoi(argv[2]),
                                 static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])),
                                 0, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(d, w);
  XSync(d, False);
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    XSetWindowBackground(d, w, std::strtoul(line, nullptr, 16));
    XClearWindow(d, w);
    XSync(d, False);
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
  return 0;
}
