// SPDX-License-Identifier: MIT
#include "core/win/WindowLifecycle.h"

#include <vector>

#include "core/win/WindowSystem.h"

namespace pm {

// Makes a window and takes it down again, sending its messages at the points where its state is
// ready for them. A procedure may destroy windows while it handles a message, so both methods keep
// the handle and look it up again after a Send. Create checks its arguments before it makes
// anything, and a refusal goes through Destroy.
HWND WindowLifecycle::Create(HWND parentHandle, PCSZ className, PCSZ text, ULONG style, Placement at, HWND owner,
                             HWND behind, USHORT id, PVOID ctlData) {
  WindowTree &tree = m_ws.Tree();
  Window *parent = tree.Find(parentHandle);
  const WindowClass *cls = m_ws.Classes().Find(className);
  if (!parent || !cls || !tree.CanNest(nullptr, *parent)) return 0;
  if (owner != 0 && (!tree.Find(owner) || tree.OwnersFrom(owner) < 0)) return 0;
  const Window *sibling = nullptr;
  // HWND_TOP, HWND_BOTTOM and 0 name no sibling; any other value must be a child of the same
  // parent.
  if (behind != HWND_TOP && behind != HWND_BOTTOM && behind != 0) {
    sibling = tree.Find(behind);
    if (!sibling || sibling->Parent() != parent) return 0;
  }

  Window *w = tree.Create(*cls, *parent);
  if (!w) return 0;
  const HWND hwnd = w->Handle();
  w->SetStyle(style);
  w->SetOwner(owner);
  w->SetId(id);
  w->SetText(text ? text : "");
  w->SetRect(at.x, at.y, at.cx, at.cy);
  if (behind == HWND_BOTTOM) w->PlaceAtBottom();
  if (sibling) w->PlaceBehind(sibling);
  // Done after the style, rectangle and stacking are set, so these calls work from the final
  // values, and before WM_CREATE.
  if (tree.IsTopLevel(*w)) {
    tree.Describe(*w);
    tree.SyncTopLevel(*w);
    tree.SyncStacking(*w);
  }

  // Lives on the stack, so the procedure may use it only while WM_CREATE is being handled. Its
  // text is the caller's pointer and may be null, although the window then holds an empty string.
  CREATESTRUCT cs{nullptr,
                  ctlData,
                  id,
                  behind,
                  owner,
                  static_cast<SHORT>(at.cy),
                  static_cast<SHORT>(at.cx),
                  static_cast<SHORT>(at.y),
                  static_cast<SHORT>(at.x),
                  style,
                  text,
                  className,
                  parentHandle};
  if (m_ws.Send(hwnd, WM_CREATE, MPFROMP(ctlData), MPFROMP(&cs))) {
    if (Window *refused = tree.Find(hwnd)) Destroy(*refused);
    return 0;
  }
  Window *made = tree.Find(hwnd);
  if (!made) return 0;
  if (at.cx != 0 || at.cy != 0) {
    m_ws.Send(hwnd, WM_SIZE, 0, MPFROM2SHORT(static_cast<USHORT>(at.cx), static_cast<USHORT>(at.cy)));
  }
  if ((made = tree.Find(hwnd))) m_ws.Painting().Invalidate(*made, nullptr, true);
  return tree.Find(hwnd) ? hwnd : 0;
}

void WindowLifecycle::Destroy(Window &w) {
  // The Dying test turns a second destroy, asked for from within WM_DESTROY, into a no-op.
  if (w.Destroyed() || w.Dying() || !w.Parent()) return;
  w.MarkDying();
  WindowTree &tree = m_ws.Tree();
  const HWND hwnd = w.Handle();
  Window *parent = w.Parent();
  // The place and visibility are read before the style loses WS_VISIBLE; afterwards the parent
  // could not be told what was uncovered.
  const RECTL was = w.RectInParent();
  const bool wasShowing = tree.IsShowing(w);
  w.SetStyle(w.Style() & ~WS_VISIBLE);
  if (tree.IsTopLevel(w)) tree.SyncTopLevel(w);
  if (wasShowing && !tree.IsTopLevel(w)) m_ws.Painting().Invalidate(*parent, &was, true);

  m_ws.Send(hwnd, WM_DESTROY, 0, 0);
  // The procedure may have destroyed it already.
  if (!tree.Find(hwnd)) return;
  // Copied: destroying a child changes the list.
  const std::vector<HWND> children = [&] {
    std::vector<HWND> out;
    for (const Window *c : w.Children()) out.push_back(c->Handle());
    return out;
  }();
  for (HWND child : children) {
    // Looked up by handle, so a child that went while a sibling was being destroyed is skipped.
    if (Window *c = tree.Find(child)) Destroy(*c);
  }
  if (!tree.Find(hwnd)) return;
  // Windows it owned outlive it, without an owner.
  tree.ForEach([&](Window &other) {
    if (other.Owner() == hwnd) other.SetOwner(0);
  });
  m_ws.Input().Forget(hwnd);
  if (MessageQueue *q = m_ws.Queue()) q->Drop(hwnd);
  // Comes last, because the steps above still use the window or its handle.
  tree.Retire(w);
}

}  // namespace pm
