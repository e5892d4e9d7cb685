// SPDX-License-Identifier: MIT
#include "drivers/headless/ScriptPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace pm {

// Reads script lines on demand and expands each into queued actions, which Next hands out from the
// front. ReadLine parses a line and Plan queues what it stands for, moving m_pointer as it goes,
// so later events start from the planned position. The end of the script and any failure both lead
// to Finish, which closes the reader and queues the final CloseRequest.
ScriptPlayer::ScriptPlayer(std::optional<LineReader> reader, std::string name, const RECTL &screen, POINTL pointer,
                           ErrorLines errors)
    : m_reader(std::move(reader)),
      m_name(std::move(name)),
      m_screen(screen),
      m_pointer(pointer),
      m_errors(std::move(errors)) {}

ScriptAction ScriptPlayer::Next() {
  // A loop, because blank lines and comments queue nothing. The queue is emptied before m_finished
  // counts, so the CloseRequest goes out before the first End.
  while (m_queue.empty()) {
    if (m_finished) return ScriptAction{};
    ReadLine();
  }
  ScriptAction next = std::move(m_queue.front());
  m_queue.pop_front();
  return next;
}

void ScriptPlayer::ReadLine() {
  if (!m_reader) {
    Finish();
    return;
  }
  std::optional<LineReader::Line> line;
  try {
    line = m_reader->Next();
  } catch (const std::system_error &e) {
    // A read that throws has not advanced the line number, so the failing line is the one after
    // the last returned.
    Fail(m_reader->LineNumber() + 1, std::string("cannot read: ") + e.code().message());
    return;
  }
  if (!line) {
    Finish();
    return;
  }
  const int number = m_reader->LineNumber();
  if (line->tooLong) {
    Fail(number, "line longer than " + std::to_string(LineReader::kMaxLine) + " characters");
    return;
  }
  const ScriptLine parsed = ParseScriptLine(line->text);
  if (!parsed.error.empty()) {
    Fail(number, parsed.error);
  } else if (parsed.command) {
    Plan(*parsed.command, number);
  }
}

void ScriptPlayer::Plan(const ScriptCommand &c, int line) {
  switch (c.verb) {
    case ScriptVerb::Move:
      m_pointer = Clamp(c.pt);
      QueueEvent(InputKind::PointerMove, 0, line);
      break;
    case ScriptVerb::Press:
      QueueEvent(InputKind::ButtonDown, c.button, line);
      break;
    case ScriptVerb::Release:
      QueueEvent(InputKind::ButtonUp, c.button, line);
      break;
    case ScriptVerb::Click:
    case ScriptVerb::DoubleClick:
      for (int i = 0; i < (c.verb == ScriptVerb::Click ? 1 : 2); ++i) {
        QueueEvent(InputKind::ButtonDown, c.button, line);
        QueueEvent(InputKind::ButtonUp, c.button, line);
      }
      // With the step before the following event, the next press comes 1010 ms after the last
      // release.
      QueuePause(kClickRestMs, line);
      break;
    case ScriptVerb::Drag: {
      // Kept apart because the loop below overwrites m_pointer.
      const POINTL from = m_pointer;
      const POINTL to = Clamp(c.pt);
      QueueEvent(InputKind::ButtonDown, 1, line);
      const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
      // No more steps than the longer axis has pixels, so each step moves the pointer; a drag to
      // where it already is gives just press and release.
      const std::int64_t steps = std::min<std::int64_t>(kDragSteps, std::max(std::abs(dx), std::abs(dy)));
      for (std::int64_t i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: from 0 to 20
        // in 8 steps gives 2, 5, 7, 10, 12, 15, 17, 20.
        m_pointer = {static_cast<LONG>(from.x + dx * i / steps), static_cast<LONG>(from.y + dy * i / steps)};
        QueueEvent(InputKind::PointerMove, 0, line);
      }
      QueueEvent(InputKind::ButtonUp, 1, line);
      break;
    }
    case ScriptVerb::Key:
      QueueEvent(InputKind::Key, 0, line, c.key);
      break;
    case ScriptVerb::Wait:
      QueuePause(c.ms, line);
      break;
    case ScriptVerb::Shot: {
      ScriptAction shot;
      shot.kind = ScriptAction::Kind::Shot;
      shot.file = c.file;
      shot.line = line;
      m_queue.push_back(std::move(shot));
      break;
    }
    case ScriptVerb::Close:
      QueueEvent(InputKind::CloseRequest, 0, line);
      break;
    case ScriptVerb::Choose: {
      ScriptAction choose;
      choose.kind = ScriptAction::Kind::Choose;
      choose.delayMs = kScriptStepMs;
      choose.event.pt = m_pointer;
      choose.labels = c.labels;
      choose.line = line;
      m_queue.push_back(std::move(choose));
      break;
    }
  }
}

void ScriptPlayer::QueueEvent(InputKind kind, int button, int line, const KeyChord &key) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::Event;
  a.delayMs = kScriptStepMs;
  a.event.kind = kind;
  a.event.pt = m_pointer;
  a.event.button = button;
  a.event.key = key;
  a.line = line;
  m_queue.push_back(std::move(a));
}

void ScriptPlayer::QueuePause(std::uint64_t ms, int line) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::Pause;
  a.delayMs = ms;
  a.line = line;
  m_queue.push_back(std::move(a));
}

void ScriptPlayer::Fail(int line, const std::string &message) {
  m_errors(m_name + ":" + std::to_string(line) + ": " + message);
  if (m_finished) return;  // its CloseRequest is already queued
  // Actions still waiting are dropped before Finish, which queues the CloseRequest; in the other
  // order that would be lost too.
  m_queue.clear();
  Finish();
}

void ScriptPlayer::Finish() {
  if (m_finished) return;
  // Set once, so the session gets a single CloseRequest however often it is ended.
  m_finished = true;
  m_reader.reset();
  QueueEvent(InputKind::CloseRequest, 0, 0);
}

POINTL ScriptPlayer::Clamp(POINTL pt) const {
  // The right and top edges are exclusive: on a screen from 0 to 640, x = 640 becomes 639.
  // std::clamp needs low <= high, so the screen must be at least one pixel each way.
  return {std::clamp(pt.x, m_screen.xLeft, m_screen.xRight - 1), std::clamp(pt.y, m_screen.yBottom, m_screen.yTop - 1)};
}

}  // namespace pm
