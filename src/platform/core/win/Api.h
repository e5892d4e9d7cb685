// SPDX-License-Identifier: MIT
// What every Win* and Gpi* entry point shares: find the window system, run
// the call inside a CallScope, trace it. A call made before WinInitialize
// (or after WinTerminate) does nothing and returns its type's failure
// value, as do calls with bad arguments; no exception leaves an entry point.
#pragma once

#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "core/win/WindowSystem.h"

namespace pm::api {

// A real window: neither the desktop nor the object window.
inline Window *Real(WindowSystem &ws, HWND hwnd) {
  Window *w = ws.Tree().Find(hwnd);
  return w && w->Parent() ? w : nullptr;
}

// Out of memory a call cannot finish, and whatever it left half made (a
// frame without its picture, never shown) would keep the program alive
// unseen, holding its one-instance lock: it ends here, with one line and
// status 3. What it saved it saved whole.
[[noreturn]] void EndOutOfMemory(const char *call) noexcept;

template <bool kDrawHeld, typename F, typename... Args>
auto Run(const char *name, F &&body, const Args &...args) {
  using R = decltype(body(std::declval<WindowSystem &>()));
  WindowSystem *ws = WindowSystem::Current();
  if (!ws) return R{};
  R result{};
  try {
    WindowSystem::CallScope scope(*ws);
    if constexpr (kDrawHeld) ws->Painting().DrawHeld();
    result = body(*ws);
  } catch (const std::bad_alloc &) {
    EndOutOfMemory(name);
  } catch (const std::exception &e) {
    // The call fails and the program goes on.
    std::fprintf(stderr, "zoomlet: %s: %s\n", name, e.what());
    result = R{};
  }
  if (ws->Tracer().On()) ws->Tracer().Call(name, result, args...);
  return result;
}

// Every entry point: a copy held for its grid is drawn first, so the call
// sees (and changes) the pixels as they would be without the batch.
template <typename F, typename... Args>
auto Call(const char *name, F &&body, const Args &...args) {
  return Run<true>(name, body, args...);
}

// The calls a grid is drawn with, which leave a held copy waiting.
template <typename F, typename... Args>
auto CallDrawing(const char *name, F &&body, const Args &...args) {
  return Run<false>(name, body, args...);
}

}  // namespace pm::api
