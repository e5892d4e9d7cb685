// SPDX-License-Identifier: MIT
// Input for the headless desktop that a test queues in memory, in the
// terms a display reports it: each event happens at the virtual time it
// is queued at, which only Wait moves, so a Click twice in a row is a
// double click. Positions are taken as given, unclamped. When the queue
// is empty the input has ended, until more is queued.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "drivers/headless/InputSource.h"

namespace pm {

class MemoryInput final : public InputSource {
 public:
  explicit MemoryInput(POINTL pointer) : m_pointer(pointer) {}

  void Move(LONG x, LONG y);
  void Press(int button = 1) { Queue(InputKind::ButtonDown, button); }
  void Release(int button = 1) { Queue(InputKind::ButtonUp, button); }
  void Click(int button = 1) {
    Press(button);
    Release(button);
  }
  void Key(const KeyChord &chord) { Queue(InputKind::Key, 0, chord); }
  void Close() { Queue(InputKind::CloseRequest, 0); }
  // As a script's `choose`: the runtime clicks the items with these labels.
  void Choose(std::string labels);
  void End();
  void Wait(std::uint64_t ms) { m_delay += ms; }
  // Actions not yet handed out.
  std::size_t Pending() const { return m_queue.size(); }

  ScriptAction Next() override;
  void Fail(int line, const std::string &message) override;

 private:
  void Queue(InputKind kind, int button, const KeyChord &key = {});

  POINTL m_pointer;
  std::uint64_t m_delay = 0;  // before the next action
  std::deque<ScriptAction> m_queue;
};

}  // namespace pm
