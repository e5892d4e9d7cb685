// SPDX-License-Identifier: MIT
// 32-bit handles for the runtime's objects.
//
// A handle is (kind << 28) | (generation << 16) | slot. The kind keeps a
// window handle from passing as a presentation space; the generation, bumped
// each time a slot is freed, keeps a stale handle from reaching the object
// that reuses its slot, and freed slots wait their turn in a FIFO so a slot
// comes back only after every other free one has.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "os2def.h"

namespace pm {

enum class HandleKind : ULONG { Window = 1, PresentationSpace = 2, AnchorBlock = 3, Queue = 4 };

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : m_kind(static_cast<ULONG>(kind)) {}

  // `make(handle)` builds the object that the new handle names. Slot 0 is
  // never used, so no handle of the table is 0; 0 when the table is full.
  template <typename F>
  ULONG Add(F &&make) {
    std::size_t slot;
    if (m_freeCount > 0 && (m_freeCount > kMinFree || m_slots.size() >= kMaxSlots)) {
      slot = PopFree();
    } else if (m_slots.size() < kMaxSlots) {
      if (m_slots.empty()) m_slots.emplace_back();
      slot = m_slots.size();
      m_slots.emplace_back();
    } else {
      return 0;  // every slot in use
    }
    Slot &s = m_slots[slot];
    const ULONG handle = Encode(slot, s.generation);
    s.object = make(handle);
    return handle;
  }

  T *Find(ULONG handle) const {
    const std::size_t slot = handle & 0xFFFFu;
    if ((handle >> 28) != m_kind || slot == 0 || slot >= m_slots.size()) return nullptr;
    const Slot &s = m_slots[slot];
    if (((handle >> 16) & 0xFFFu) != s.generation) return nullptr;
    return s.object.get();
  }

  // Hands the object back to the caller, who decides when it dies.
  std::unique_ptr<T> Remove(ULONG handle) {
    if (!Find(handle)) return nullptr;
    const std::size_t slot = handle & 0xFFFFu;
    Slot &s = m_slots[slot];
    s.generation = (s.generation % 0xFFFu) + 1;
    PushFree(slot);
    return std::move(s.object);
  }

  template <typename F>
  void ForEach(F &&f) const {
    for (std::size_t i = 1; i < m_slots.size(); ++i) {
      if (m_slots[i].object) f(Encode(i, m_slots[i].generation), *m_slots[i].object);
    }
  }

 private:
  static constexpr std::size_t kMaxSlots = 0x10000;
  // Keeps a few freed slots resting before any is reused.
  static constexpr std::size_t kMinFree = 64;

  struct Slot {
    std::unique_ptr<T> object;
    ULONG generation = 1;
  };

  ULONG Encode(std::size_t slot, ULONG generation) const {
    return (m_kind << 28) | (generation << 16) | static_cast<ULONG>(slot);
  }

  // The free slots are a ring that only grows, so a steady cycle of adding
  // and removing allocates nothing.
  void PushFree(std::size_t slot) {
    if (m_freeCount == m_free.size()) {
      std::vector<std::size_t> bigger(std::max<std::size_t>(16, m_free.size() * 2));
      for (std::size_t i = 0; i < m_freeCount; ++i) bigger[i] = m_free[(m_freeHead + i) % m_free.size()];
      m_free = std::move(bigger);
      m_freeHead = 0;
    }
    m_free[(m_freeHead + m_freeCount++) % m_free.size()] = slot;
  }
  std::size_t PopFree() {
    const std::size_t slot = m_free[m_freeHead];
    m_freeHead = (m_freeHead + 1) % m_free.size();
    --m_freeCount;
    return slot;
  }

  ULONG m_kind;
  std::vector<Slot> m_slots;
  std::vector<std::size_t> m_free;
  std::size_t m_freeHead = 0;
  std::size_t m_freeCount = 0;
};

}  // namespace pm
