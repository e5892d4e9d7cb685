// SPDX-License-Identifier: MIT
#include "drivers/headless/MemoryInput.h"

#include <stdexcept>
#include <utility>

namespace pm {

// Actions join the back of one queue and leave from its front, each carrying the pointer position
// stored when it was queued and the wait gathered since the action before it.
void MemoryInput::Move(LONG x, LONG y) {
  m_pointer = {x, y};
  Queue(InputKind::PointerMove, 0);
}

void MemoryInput::Choose(std::string labels) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::Choose;
  a.delayMs = std::exchange(m_delay, 0);
  a.event.pt = m_pointer;
  a.labels = std::move(labels);
  m_queue.push_back(std::move(a));
}

void MemoryInput::Queue(InputKind kind, int button, const KeyChord &key) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::Event;
  // Taking the delay resets it, so after Wait(5), Wait(7) and Click the press has 12 and the
  // release 0.
  a.delayMs = std::exchange(m_delay, 0);
  a.event.kind = kind;
  a.event.pt = m_pointer;
  a.event.button = button;
  a.event.key = key;
  m_queue.push_back(std::move(a));
}

void MemoryInput::End() {
  ScriptAction end;
  end.delayMs = std::exchange(m_delay, 0);
  m_queue.push_back(std::move(end));
}

ScriptAction MemoryInput::Next() {
  // A default action has kind End; actions queued later are still handed out.
  if (m_queue.empty()) return ScriptAction{};
  ScriptAction next = std::move(m_queue.front());
  m_queue.pop_front();
  return next;
}

// Memory input has no shots and no lines: nothing of it can fail.
void MemoryInput::Fail(int, const std::string &message) { throw std::logic_error(message); }

}  // namespace pm
