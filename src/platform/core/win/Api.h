// What every Win* and Gpi* entry point shares: find the window system, run
// the call inside a CallScope, trace it. A call made before WinInitialize
// (or after WinTerminate) does nothing and returns its type's failure
// value, as do calls with bad arguments; no exception leaves an entry point.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

#include "core/win/WindowSystem.h"

namespace pm::api {

// A real window: neither the desktop nor the object window.
inline Window *Real(WindowSystem &ws, HWND hwnd) {
  Window *w = ws.Tree().Find(hwnd);
  return w && w->Parent() ? w : nullptr;
}

template <typename F, typename... Args>
auto Call(const char *name, F &&body, const Args &...args) {
  using R = decltype(body(std::declval<WindowSystem &>()));
  WindowSystem *ws = WindowSystem::Current();
  if (!ws) return R{};
  R result{};
  try {
    WindowSystem::CallScope scope(*ws);
    result = body(*ws);
  } catch (const std::exception &e) {
    // Out of memory, mostly: the call fails and the program goes on.
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    result = R{};
  }
  if (ws->Tracer().On()) ws->Tracer().Call(name, result, args...);
  return result;
}

}  // namespace pm::api
