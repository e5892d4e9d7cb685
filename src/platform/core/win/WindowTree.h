// SPDX-License-Identifier: MIT
// Every window of the process, by handle, and the tree they form under the
// desktop and the object window.
//
// The desktop (HWND_DESKTOP) is the screen; its children are the top-level
// windows, each drawn into a surface of its own that the driver shows. The
// object window (HWND_OBJECT) is a parking place: nothing under it is ever
// shown. A destroyed window loses its handle at once but its object lives
// on until no window procedure is running, so a procedure that destroys its
// own window can still return through the code that called it.
#pragma once

#include <memory>
#include <vector>

#include "core/win/HandleTable.h"
#include "core/win/Window.h"
#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

class WindowTree {
 public:
  WindowTree(DisplayDriver &driver, const WindowClass &desktopClass);
  ~WindowTree();

  // Null for 0, a stale handle or a handle of something else.
  Window *Find(HWND hwnd) const;
  Window &Desktop() { return *m_desktop; }
  Window &Object() { return *m_object; }

  // Linked on top of `parent`'s children; null when the table is full.
  Window *Create(const WindowClass &cls, Window &parent);
  // Takes the handle away and unlinks; the object is freed by Collect().
  void Retire(Window &window);
  // Frees retired windows; called when no window procedure is running.
  void Collect() { m_retired.clear(); }

  void SetParent(Window &window, Window &parent);

  // Windows nest at most this deep below the desktop or the object window,
  // so every walk up a parent chain, and every recursion down a tree (a
  // destroy, a paint), ends well inside the stack.
  static constexpr int kMaxNesting = 100;
  // Whether `w` (null: a new window) may go under `parent` without passing
  // the limit.
  bool CanNest(const Window *w, const Window &parent) const;

  // Owner chains are at most this many windows above any window: every walk
  // up one ends, and a key passed up the chain nests no deeper.
  static constexpr int kMaxOwnerChain = 64;
  // The windows from `owner` (0: none) up its chain, or -1 when the chain
  // reaches `w` (a cycle) or passes the limit.
  int OwnersFrom(HWND owner, HWND w = 0) const;
  // Whether `owner` (0: none) may own `w`: not a window `w` owns, however
  // far down, and no chain longer than the limit.
  bool CanOwn(const Window &w, HWND owner) const;

  bool IsTopLevel(const Window &w) const { return w.Parent() == m_desktop.get(); }
  // The child of the desktop that `w` is in; null under the object window.
  Window *TopLevelOf(const Window &w) const;
  // Visible itself, every ancestor visible up to the desktop, and no
  // ancestor minimized (a minimized frame shows only itself).
  bool IsShowing(const Window &w) const;

  // Where window (0, 0) lies on the screen and in its top-level surface.
  POINTL ScreenOrigin(const Window &w) const;
  POINTL SurfaceOrigin(const Window &w) const;

  // The deepest showing, enabled window under a screen point; the desktop
  // when none.
  Window &WindowAt(POINTL screen);

  // Keeps the driver's picture of a top-level in step with the window. The
  // band of a window larger than its pixels may move: what it newly covers
  // is left for the caller to invalidate.
  void SyncTopLevel(Window &top);
  void SyncStacking(Window &top);
  // Tells the driver the top-level's title.
  void Describe(Window &top);

  // Every live window, in no particular order.
  template <typename F>
  void ForEach(F &&f) const {
    m_windows.ForEach([&](ULONG, Window &w) { f(w); });
  }

 private:
  void AttachSurface(Window &top);
  Window *ChildAt(Window &parent, POINTL local);

  DisplayDriver &m_driver;
  HandleTable<Window> m_windows{HandleKind::Window};
  std::unique_ptr<Window> m_desktop;
  std::unique_ptr<Window> m_object;
  std::vector<std::unique_ptr<Window>> m_retired;
};

}  // namespace pm
