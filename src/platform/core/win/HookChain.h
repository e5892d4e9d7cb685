// SPDX-License-Identifier: MIT
// The installed input hooks, newest first. Each sees an input message as it
// leaves the queue and may swallow it.
#pragma once

#include <vector>

#include "os2def.h"
#include "pmwin.h"

namespace pm {

using InputHook = BOOL (*)(HAB hab, PQMSG pqmsg, USHORT fs);

class HookChain {
 public:
  HookChain() { m_input.reserve(8); }

  bool Add(InputHook hook);
  // False when the hook is not installed.
  bool Remove(InputHook hook);

  // True when a hook swallowed the message. A hook may install or release
  // hooks while it runs.
  bool RunInput(HAB hab, QMSG &qmsg, USHORT fs);

 private:
  std::vector<InputHook> m_input;
};

}  // namespace pm
