// SPDX-License-Identifier: MIT
// One window: its place in the tree, its procedure, words, text and update
// region. Geometry is relative to the parent's lower-left corner. A window
// knows nothing of messages; the window system acts on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/win/TopLevelSurface.h"
#include "core/win/WindowClass.h"
#include "gfx/Region.h"
#include "os2def.h"

namespace pm {

class Window {
 public:
  Window(HWND handle, const WindowClass &cls);

  HWND Handle() const { return m_handle; }
  const WindowClass &Class() const { return *m_class; }

  PFNWP Proc() const { return m_proc; }
  void SetProc(PFNWP proc) { m_proc = proc; }

  Window *Parent() const { return m_parent; }
  // Children, topmost first.
  const std::vector<Window *> &Children() const { return m_children; }
  // Leaves the old parent and goes on top of the new one's children.
  void Reparent(Window *parent);
  void Unlink();
  // Moves to just behind `sibling` (null: top; this: unchanged).
  void PlaceBehind(const Window *sibling);
  void PlaceAtBottom();
  // The sibling just behind this one, or null.
  Window *NextSibling() const;

  HWND Owner() const { return m_owner; }
  void SetOwner(HWND owner) { m_owner = owner; }

  USHORT Id() const { return m_id; }
  void SetId(USHORT id) { m_id = id; }
  ULONG Style() const { return m_style; }
  void SetStyle(ULONG style) { m_style = style; }
  bool HasStyle(ULONG bits) const { return (m_style & bits) != 0; }

  LONG X() const { return m_x; }
  LONG Y() const { return m_y; }
  LONG Cx() const { return m_cx; }
  LONG Cy() const { return m_cy; }
  void SetRect(LONG x, LONG y, LONG cx, LONG cy);
  RECTL RectInParent() const { return {m_x, m_y, m_x + m_cx, m_y + m_cy}; }
  RECTL Bounds() const { return {0, 0, m_cx, m_cy}; }

  // Window words; false when [index, index + size) is not inside them.
  bool ReadWords(LONG index, void *out, std::size_t size) const;
  bool WriteWords(LONG index, const void *in, std::size_t size);

  const std::string &Text() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }

  // In window coordinates, always inside Bounds().
  Region &Update() { return m_update; }
  const Region &Update() const { return m_update; }

  bool Destroyed() const { return m_destroyed; }
  void MarkDestroyed() { m_destroyed = true; }
  // From WM_DESTROY on: a destroy asked for meanwhile, at any depth, has
  // nothing left to do.
  bool Dying() const { return m_dying; }
  void MarkDying() { m_dying = true; }

  // Only children of the desktop have one.
  TopLevelSurface *Surface() const { return m_surface.get(); }
  void SetSurface(std::unique_ptr<TopLevelSurface> surface) { m_surface = std::move(surface); }

 private:
  HWND m_handle;
  const WindowClass *m_class;
  PFNWP m_proc;
  Window *m_parent = nullptr;
  std::vector<Window *> m_children;
  HWND m_owner = 0;
  USHORT m_id = 0;
  ULONG m_style = 0;
  LONG m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
  std::vector<BYTE> m_words;
  std::string m_text;
  Region m_update;
  bool m_destroyed = false;
  bool m_dying = false;
  std::unique_ptr<TopLevelSurface> m_surface;
};

}  // namespace pm
