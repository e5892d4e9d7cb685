// SPDX-License-Identifier: MIT
// What a runtime test does with the pointer and the keys, on either of the
// displays it runs on: queued in memory on the headless desktop, or made
// through XTest on an X server, as a user's hand makes it. Points are the
// platform's (origin lower-left). Only the headless desktop has virtual
// time, a close request and an end of input; on X11, Wait sleeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/DisplayDriver.h"
#include "drivers/headless/MemoryInput.h"

namespace pm::test {

class TestInput {
 public:
  virtual ~TestInput() = default;
  virtual void Move(LONG x, LONG y) = 0;
  virtual void Press(int button = 1) = 0;
  virtual void Release(int button = 1) = 0;
  void Click(int button = 1) {
    Press(button);
    Release(button);
  }
  virtual void Key(const std::string &name) = 0;
  virtual void Wait(std::uint64_t ms) = 0;
  virtual void Close() = 0;
  virtual void End() = 0;
  // A script's `choose`: the runtime clicks the items of these labels.
  virtual void Choose(const std::string &labels) = 0;
  virtual std::size_t Pending() const = 0;
};

class QueuedInput final : public TestInput {
 public:
  explicit QueuedInput(MemoryInput &queue) : m_queue(queue) {}
  void Move(LONG x, LONG y) override { m_queue.Move(x, y); }
  void Press(int button = 1) override { m_queue.Press(button); }
  void Release(int button = 1) override { m_queue.Release(button); }
  // A name no key has types nothing, as on X11.
  void Key(const std::string &name) override {
    if (const auto chord = ParseKeyChord(name)) m_queue.Key(*chord);
  }
  void Wait(std::uint64_t ms) override { m_queue.Wait(ms); }
  void Close() override { m_queue.Close(); }
  void End() override { m_queue.End(); }
  void Choose(const std::string &labels) override { m_queue.Choose(labels); }
  std::size_t Pending() const override { return m_queue.Pending(); }

 private:
  MemoryInput &m_queue;
};

// Input through XTest on the server DISPLAY names, for its screen of
// `width` x `height`; the pointer starts in the upper-right corner. Throws
// when the server cannot be reached.
std::unique_ptr<TestInput> MakeXTestInput(LONG width, LONG height);

}  // namespace pm::test
