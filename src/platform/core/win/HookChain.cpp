// SPDX-License-Identifier: MIT
#include "core/win/HookChain.h"

#include <algorithm>

namespace pm {

// Inserting at the front lets RunInput offer a message to the latest hook first, stopping at the
// first that returns true.
bool HookChain::Add(InputHook hook) {
  m_input.insert(m_input.begin(), hook);
  return true;
}

bool HookChain::Remove(InputHook hook) {
  const auto it = std::find(m_input.begin(), m_input.end(), hook);
  if (it == m_input.end()) return false;
  m_input.erase(it);
  return true;
}

bool HookChain::RunInput(HAB hab, QMSG &qmsg, USHORT fs) {
  // An index survives a hook changing the list mid-run, where an iterator would dangle.
  for (std::size_t i = 0; i < m_input.size(); ++i) {
    if (m_input[i](hab, &qmsg, fs)) return true;
  }
  return false;
}

}  // namespace pm
