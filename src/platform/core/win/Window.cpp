// SPDX-License-Identifier: MIT
#include "core/win/Window.h"

#include <algorithm>
#include <cstring>

namespace pm {

// Keeps one window's links, geometry and extra bytes consistent. A parent's child list and the
// child's parent pointer change together in Reparent and Unlink, and the Place methods only
// reorder that list. The links are plain pointers, so a window has to be unlinked before its
// memory goes, and its class must outlive it.
Window::Window(HWND handle, const WindowClass &cls)
    : m_handle(handle), m_class(&cls), m_proc(cls.proc), m_words(cls.cbWindowData, 0) {}

void Window::Reparent(Window *parent) {
  Unlink();
  m_parent = parent;
  if (parent) parent->m_children.insert(parent->m_children.begin(), this);
}

void Window::Unlink() {
  if (!m_parent) return;
  std::erase(m_parent->m_children, this);
  m_parent = nullptr;
}

void Window::PlaceBehind(const Window *sibling) {
  if (!m_parent || sibling == this) return;
  auto &list = m_parent->m_children;
  // Checked before the erase, so a window that is not a sibling leaves the order untouched.
  if (sibling && std::find(list.begin(), list.end(), sibling) == list.end()) return;
  std::erase(list, this);
  // Searched again because the erase shifted the list: with A, B, C, moving A behind C first
  // leaves B, C and then gives B, C, A.
  auto at = sibling ? std::find(list.begin(), list.end(), sibling) + 1 : list.begin();
  list.insert(at, this);
}

void Window::PlaceAtBottom() {
  if (!m_parent) return;
  auto &list = m_parent->m_children;
  std::erase(list, this);
  list.push_back(this);
}

Window *Window::NextSibling() const {
  if (!m_parent) return nullptr;
  const auto &list = m_parent->m_children;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

void Window::SetRect(LONG x, LONG y, LONG cx, LONG cy) {
  m_x = x;
  m_y = y;
  m_cx = std::max<LONG>(cx, 0);
  m_cy = std::max<LONG>(cy, 0);
  // Must follow the new size, since Bounds() reads it. Shrinking trims the update region; growing
  // adds nothing, so the caller invalidates the new area.
  m_update.Intersect(Bounds());
}

bool Window::ReadWords(LONG index, void *out, std::size_t size) const {
  // The sign is tested first: index -2 with size 4 would otherwise wrap round to 2 and pass.
  if (index < 0 || static_cast<std::size_t>(index) + size > m_words.size()) return false;
  std::memcpy(out, m_words.data() + index, size);
  return true;
}

bool Window::WriteWords(LONG index, const void *in, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) + size > m_words.size()) return false;
  std::memcpy(m_words.data() + index, in, size);
  return true;
}

}  // namespace pm
