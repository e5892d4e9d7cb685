// SPDX-License-Identifier: MIT
#include "core/win/WindowTree.h"

#include <algorithm>
#include <cstdint>

#include "gfx/Rect.h"
#include "pmwin.h"

namespace pm {

WindowTree::WindowTree(DisplayDriver &driver, const WindowClass &desktopClass)
    : m_driver(driver),
      m_desktop(std::make_unique<Window>(HWND_DESKTOP, desktopClass)),
      m_object(std::make_unique<Window>(HWND_OBJECT, desktopClass)) {
  m_desktop->SetRect(0, 0, driver.ScreenWidth(), driver.ScreenHeight());
  m_desktop->SetStyle(WS_VISIBLE | WS_CLIPCHILDREN);
  m_object->SetStyle(0);
}

WindowTree::~WindowTree() = default;

Window *WindowTree::Find(HWND hwnd) const {
  if (hwnd == HWND_DESKTOP) return m_desktop.get();
  if (hwnd == HWND_OBJECT) return m_object.get();
  return m_windows.Find(hwnd);
}

Window *WindowTree::Create(const WindowClass &cls, Window &parent) {
  const HWND hwnd = m_windows.Add([&](HWND h) { return std::make_unique<Window>(h, cls); });
  if (hwnd == 0) return nullptr;
  Window *w = m_windows.Find(hwnd);
  w->Reparent(&parent);
  if (IsTopLevel(*w)) AttachSurface(*w);
  return w;
}

void WindowTree::Retire(Window &window) {
  if (window.Surface()) {
    m_driver.DestroyTopLevel(window.Surface()->Id());
  }
  window.Unlink();
  window.MarkDestroyed();
  if (auto owned = m_windows.Remove(window.Handle())) m_retired.push_back(std::move(owned));
}

void WindowTree::SetParent(Window &window, Window &parent) {
  const bool wasTop = IsTopLevel(window);
  window.Reparent(&parent);
  const bool isTop = IsTopLevel(window);
  if (wasTop && !isTop && window.Surface()) {
    m_driver.DestroyTopLevel(window.Surface()->Id());
    window.SetSurface(nullptr);
  }
  if (isTop && !wasTop) AttachSurface(window);
}

namespace {

// One side of the band a top-level's pixels cover: `size` of the window's
// `extent` from `at` while they still cover the window's `lo`..`hi` (the
// part on the screen), else from where they cover it in their middle.
// Only a window larger than the band moves it, by half a screen at least.
LONG BandStart(LONG at, LONG size, LONG extent, std::int64_t lo, std::int64_t hi) {
  if (size >= extent) return 0;
  at = std::clamp<LONG>(at, 0, extent - size);
  lo = std::clamp<std::int64_t>(lo, 0, extent);
  hi = std::clamp<std::int64_t>(hi, 0, extent);
  if (hi <= lo || (at <= lo && hi <= at + size)) return at;
  const std::int64_t centred = lo - (size - (hi - lo)) / 2;
  return static_cast<LONG>(std::clamp<std::int64_t>(centred, 0, extent - size));
}

// Levels of windows from `w` down, `w` included.
int Height(const Window &w) {
  int below = 0;
  for (const Window *c : w.Children()) below = std::max(below, Height(*c));
  return below + 1;
}

}  // namespace

bool WindowTree::CanNest(const Window *w, const Window &parent) const {
  int above = 0;  // parent and its ancestors, short of the root
  for (const Window *a = &parent; a->Parent() && above <= kMaxNesting; a = a->Parent()) ++above;
  return above + (w ? Height(*w) : 1) <= kMaxNesting;
}

int WindowTree::OwnersFrom(HWND owner, HWND w) const {
  int count = 0;
  for (HWND at = owner; at != 0; ++count) {
    if (at == w || count == kMaxOwnerChain) return -1;
    const Window *next = Find(at);
    at = next ? next->Owner() : 0;
  }
  return count;
}

bool WindowTree::CanOwn(const Window &w, HWND owner) const {
  const int above = OwnersFrom(owner, w.Handle());
  if (above < 0) return false;
  if (owner == 0) return true;
  // The longest chain of windows `w` owns, directly or through others.
  int below = 0;
  ForEach([&](const Window &other) {
    int hops = 0;
    for (HWND at = other.Owner(); at != 0 && hops <= kMaxOwnerChain; ++hops) {
      if (at == w.Handle()) {
        below = std::max(below, hops + 1);
        break;
      }
      const Window *next = Find(at);
      at = next ? next->Owner() : 0;
    }
  });
  return above + below <= kMaxOwnerChain;
}

void WindowTree::AttachSurface(Window &top) {
  top.SetSurface(std::make_unique<TopLevelSurface>(top.Handle(), top.Cx(), top.Cy(), m_driver.PixelMemory()));
  TopLevelInfo info;
  info.kind = top.Class().topLevelKind;
  info.title = top.Text();
  m_driver.CreateTopLevel(top.Handle(), info);
  SyncTopLevel(top);
  SyncStacking(top);
}

Window *WindowTree::TopLevelOf(const Window &w) const {
  const Window *at = &w;
  while (at->Parent() && at->Parent() != m_desktop.get()) at = at->Parent();
  if (at->Parent() != m_desktop.get()) return nullptr;
  return const_cast<Window *>(at);
}

bool WindowTree::IsShowing(const Window &w) const {
  if (&w == m_desktop.get()) return true;
  if (!w.HasStyle(WS_VISIBLE)) return false;
  for (const Window *a = w.Parent(); a; a = a->Parent()) {
    if (a == m_desktop.get()) return true;
    if (!a->HasStyle(WS_VISIBLE) || a->HasStyle(WS_MINIMIZED)) return false;
  }
  return false;
}

POINTL WindowTree::ScreenOrigin(const Window &w) const {
  POINTL p{0, 0};
  for (const Window *a = &w; a && a != m_desktop.get(); a = a->Parent()) {
    p.x += a->X();
    p.y += a->Y();
  }
  return p;
}

POINTL WindowTree::SurfaceOrigin(const Window &w) const {
  POINTL p{0, 0};
  const Window *a = &w;
  for (; a && a->Parent() && a->Parent() != m_desktop.get(); a = a->Parent()) {
    p.x += a->X();
    p.y += a->Y();
  }
  // The one place the band of a window larger than its pixels counts.
  if (a && a->Surface()) {
    p.x -= a->Surface()->Origin().x;
    p.y -= a->Surface()->Origin().y;
  }
  return p;
}

Window *WindowTree::ChildAt(Window &parent, POINTL local) {
  if (parent.HasStyle(WS_MINIMIZED)) return nullptr;
  for (Window *c : parent.Children()) {
    if (!c->HasStyle(WS_VISIBLE) || c->HasStyle(WS_DISABLED)) continue;
    if (RectContains(c->RectInParent(), local)) return c;
  }
  return nullptr;
}

Window &WindowTree::WindowAt(POINTL screen) {
  Window *at = m_desktop.get();
  POINTL local = screen;
  while (Window *c = ChildAt(*at, local)) {
    local.x -= c->X();
    local.y -= c->Y();
    at = c;
  }
  return *at;
}

void WindowTree::SyncTopLevel(Window &top) {
  TopLevelSurface *surface = top.Surface();
  if (!surface) return;
  // A window may be as large as a SHORT allows; its pixels stop at twice the
  // screen, which no picture of it can outgrow: they cover the band of the
  // window around the part on the screen.
  const LONG screenCx = m_driver.ScreenWidth(), screenCy = m_driver.ScreenHeight();
  const LONG cx = std::min(top.Cx(), 2 * screenCx);
  const LONG cy = std::min(top.Cy(), 2 * screenCy);
  const POINTL was = surface->Origin();
  const LONG x = BandStart(was.x, cx, top.Cx(), -std::int64_t{top.X()}, std::int64_t{screenCx} - top.X());
  const LONG y = BandStart(was.y, cy, top.Cy(), -std::int64_t{top.Y()}, std::int64_t{screenCy} - top.Y());
  surface->Place({x, y, x + cx, y + cy});
  m_driver.ConfigureTopLevel(surface->Id(), top.RectInParent(), IsShowing(top), surface->Origin());
}

void WindowTree::Describe(Window &top) {
  if (!top.Surface()) return;
  TopLevelInfo info;
  info.kind = top.Class().topLevelKind;
  info.title = top.Text();
  m_driver.DescribeTopLevel(top.Surface()->Id(), info);
}

void WindowTree::SyncStacking(Window &top) {
  if (!top.Surface()) return;
  const Window *below = top.NextSibling();
  m_driver.RestackTopLevel(top.Surface()->Id(), below && below->Surface() ? below->Surface()->Id() : 0);
}

}  // namespace pm
