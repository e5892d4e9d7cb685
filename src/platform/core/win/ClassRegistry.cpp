// SPDX-License-Identifier: MIT
#include "core/win/ClassRegistry.h"

#include <cstdint>

#include "core/win/DefaultWindowProc.h"
#include "core/win/FrameProc.h"
#include "pmwin.h"

namespace pm {

namespace {

// Predefined class constants carry 0xFFFF in their high half.
std::uintptr_t ConstantOf(PCSZ name) { return reinterpret_cast<std::uintptr_t>(name); }

}  // namespace

ClassRegistry::ClassRegistry() {
  // Only the frame class reserves window words; FrameWindowProc keeps its creation flags, restore
  // position and icon position there.
  Register(WC_FRAME, FrameWindowProc, CS_MOVENOTIFY | CS_SIZEREDRAW | CS_FRAME | CS_CLIPCHILDREN, kFrameWordBytes);
  Register(WC_TITLEBAR, TitleBarProc, CS_SIZEREDRAW, 0);
  Register(WC_STATIC, DefaultWindowProc, 0, 0);
  Register(WC_BUTTON, DefaultWindowProc, 0, 0);
}

// The shift keeps the bits above 32 on a 64-bit build, so a pointer matches only if those are zero
// and the next 16 are all set.
bool ClassRegistry::IsPredefined(PCSZ name) { return (ConstantOf(name) >> 16) == 0xFFFFu; }

std::string ClassRegistry::Key(PCSZ name) {
  // Must come before the name is used as a string: a class constant is a number, not an address to
  // read from. 0xFFFF0003 becomes "#3".
  if (IsPredefined(name)) {
    std::string key = "#";
    key += std::to_string(ConstantOf(name) & 0xFFFFu);
    return key;
  }
  return name;
}

bool ClassRegistry::Register(PCSZ name, PFNWP proc, ULONG style, USHORT cbWindowData, TopLevelKind kind) {
  if (name == nullptr || proc == nullptr) return false;
  // The order matters: name[0] may be read only once the name is known not to be a constant.
  if (!IsPredefined(name) && name[0] == '\0') return false;
  auto &slot = m_classes[Key(name)];
  // An object is allocated only for a new key. A later registration assigns into the existing one,
  // so class pointers already handed out by Find stay valid.
  if (!slot) slot = std::make_unique<WindowClass>();
  *slot = WindowClass{Key(name), proc, style, cbWindowData, kind};
  return true;
}

const WindowClass *ClassRegistry::Find(PCSZ name) const {
  if (name == nullptr) return nullptr;
  const auto it = m_classes.find(Key(name));
  return it == m_classes.end() ? nullptr : it->second.get();
}

}  // namespace pm
