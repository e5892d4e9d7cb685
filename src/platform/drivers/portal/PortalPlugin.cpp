// SPDX-License-Identifier: MIT
// libpm-portal's entry: the screen source's table of C functions over
// PortalSource. No exception leaves it.
#include <exception>
#include <new>

#include "drivers/portal/PortalSource.h"
#include "drivers/portal/ScreenSource.h"

struct PmScreenSource {
  PmScreenSource(int width, int height) : source(width, height) {}
  pm::portal::PortalSource source;
};

namespace {

PmScreenSource *Open(std::int32_t rootWidth, std::int32_t rootHeight) {
  try {
    return new PmScreenSource(rootWidth, rootHeight);
  } catch (const std::exception &) {
    return nullptr;
  }
}

void Close(PmScreenSource *s) { delete s; }

int Fd(const PmScreenSource *s) { return s->source.Fd(); }

std::uint32_t Dispatch(PmScreenSource *s) {
  try {
    return s->source.Dispatch();
  } catch (const std::exception &) {
    return 0;
  }
}

PmSourceState State(const PmScreenSource *s) { return s->source.State(); }

const char *Problem(const PmScreenSource *s) { return s->source.Problem().c_str(); }

int Pointer(const PmScreenSource *s, std::int32_t *x, std::int32_t *y) {
  const auto at = s->source.Pointer();
  if (!at) return 0;
  *x = at->x;
  *y = at->y;
  return 1;
}

void Read(PmScreenSource *s, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
          std::uint32_t *out) {
  if (width <= 0 || height <= 0) return;
  s->source.Read({x, y, width, height}, out);
}

constexpr PmScreenSourceApi kApi{PM_SCREEN_SOURCE_VERSION, Open, Close, Fd, Dispatch, State, Problem, Pointer, Read};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PmScreenSourceApi *pm_screen_source() { return &kApi; }
