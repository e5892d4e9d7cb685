// SPDX-License-Identifier: MIT
// Window classes by name. The predefined classes (frame, title bar, menu,
// ...) are registered at start and are named by the platform's small-integer
// class constants (WC_FRAME and friends) instead of strings.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/win/WindowClass.h"
#include "os2def.h"

namespace pm {

class ClassRegistry {
 public:
  ClassRegistry();

  // Registering a name again changes the class for windows made after.
  // False for an empty name or a null procedure.
  bool Register(PCSZ name, PFNWP proc, ULONG style, USHORT cbWindowData, TopLevelKind kind = TopLevelKind::Frame);
  const WindowClass *Find(PCSZ name) const;

  // How the registry spells a class name, predefined ones as "#n".
  static std::string Key(PCSZ name);
  static bool IsPredefined(PCSZ name);

 private:
  // Stable addresses: windows keep a pointer to their class.
  std::map<std::string, std::unique_ptr<WindowClass>> m_classes;
};

}  // namespace pm
