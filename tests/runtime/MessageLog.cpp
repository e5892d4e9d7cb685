// SPDX-License-Identifier: MIT
#include "MessageLog.h"

#include <cstdio>
#include <sstream>

namespace pm::test {

// Records the messages of watched windows and compares them with a table of expected rows. The spy
// calls back for procedure calls, Add drops those of windows nobody named and appends the rest in
// the order they come, and Check walks that log against the table and turns a difference into a
// test failure showing both sequences. The window system has to be running before a log is made,
// and the callback holds this, so a log must stay at its address.
MessageLog::MessageLog()
    : m_spy(*WindowSystem::Current(),
            [this](const Spy::Entry &e) { Add(e.hwnd, e.msg, e.posted ? kPosted : kSent, e.mp1, e.mp2); }) {}

// The class must be registered already: the assertion returns without adding a watch. The class is
// kept as a pointer, which Add compares by identity.
void MessageLog::WatchNew(PCSZ className, const char *name) {
  const WindowClass *cls = WindowSystem::Current()->Classes().Find(className);
  ASSERT_NE(cls, nullptr) << "no such class";
  m_newNames.emplace_back(cls, name);
}

void MessageLog::Add(HWND hwnd, USHORT msg, unsigned flags, MPARAM mp1, MPARAM mp2) {
  auto it = m_names.find(hwnd);
  // Only a handle without a name is looked up by class, so a name given through Watch wins. The
  // name found is stored under the handle, and emplace keeps the first one if a class was watched
  // twice.
  if (it == m_names.end() && !m_newNames.empty()) {
    // A window seen for the first time, perhaps in the middle of its creation.
    if (const Window *w = WindowSystem::Current()->Tree().Find(hwnd))
      for (const auto &[cls, name] : m_newNames)
        if (&w->Class() == cls) it = m_names.emplace(hwnd, name).first;
  }
  if (it == m_names.end()) return;
  m_rows.push_back({{msg, flags, LONGFROMMP(mp1), LONGFROMMP(mp2), nullptr}, it->second});
}

std::string MessageLog::Describe(const MessageRow &row, const char *window) const {
  char buf[160];
  // Drops the compare flags: kSent | kMp1 is 0x11, masked to 0x01, and prints as sent.
  const unsigned kind = row.flags & (kSent | kPosted | kDefProc | kHook);
  const char *how = kind == kSent ? "sent" : kind == kPosted ? "posted" : kind == kDefProc ? "defproc" : "hook";
  std::snprintf(buf, sizeof buf, "%-7s %-8s msg %04X mp1 %08X mp2 %08X%s", window ? window : "*", how, row.msg,
                static_cast<unsigned>(row.mp1), static_cast<unsigned>(row.mp2),
                (row.flags & kOptional) ? " (optional)" : "");
  return buf;
}

void MessageLog::Check(const MessageRow *expected, const char *context, const char *file, int line) const {
  std::size_t got = 0;
  const MessageRow *want = expected;
  bool ok = true;
  std::size_t failedAt = 0;
  // Only a row with both fields zero ends the table. An unmatched optional row is skipped without
  // using up a received one: with A and C received, the table A, optional B, C still matches.
  // There is no going back, so an optional row that matches takes its received row for good.
  while (want->msg != 0 || want->flags != 0) {
    const bool have = got < m_rows.size();
    const MessageRow *actual = have ? &m_rows[got].row : nullptr;
    const unsigned kindMask = kSent | kPosted | kDefProc | kHook;
    const bool matches = have && actual->msg == want->msg && (actual->flags & kindMask) == (want->flags & kindMask) &&
                         (!(want->flags & kMp1) || actual->mp1 == want->mp1) &&
                         (!(want->flags & kMp2) || actual->mp2 == want->mp2) &&
                         (!want->window || m_rows[got].window == want->window);
    if (matches) {
      ++got;
      ++want;
    } else if (want->flags & kOptional) {
      ++want;
    } else {
      ok = false;
      failedAt = got;
      break;
    }
  }
  if (ok && got == m_rows.size()) return;
  // The table ran out first, so the first surplus received row is the difference.
  if (ok) failedAt = got;

  std::ostringstream out;
  out << context << ": the message sequence differs (first difference at received row " << failedAt << ")\n";
  out << "  " << std::left;
  char head[120];
  std::snprintf(head, sizeof head, "%-62s | %s\n", "expected", "received");
  out << head;
  std::size_t n = 0;
  for (const MessageRow *r = expected; r->msg != 0 || r->flags != 0; ++r) ++n;
  for (std::size_t i = 0; i < std::max(n, m_rows.size()); ++i) {
    const std::string left = i < n ? Describe(expected[i], expected[i].window) : "";
    const std::string right = i < m_rows.size() ? Describe(m_rows[i].row, m_rows[i].window.c_str()) : "";
    char row[240];
    std::snprintf(row, sizeof row, "%c %-62s | %s\n", i == failedAt ? '>' : ' ', left.c_str(), right.c_str());
    out << row;
  }
  // Reports at the caller's line, and the test goes on.
  ADD_FAILURE_AT(file, line) << out.str();
}

}  // namespace pm::test
