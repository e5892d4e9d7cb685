// SPDX-License-Identifier: MIT
#include "core/profile/ProfileDocument.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "core/profile/ProfileCodec.h"
#include "core/profile/ProfileLines.h"
#include "core/profile/ProfileText.h"

namespace pm::profile {
namespace {

using Kind = ProfileLines::Kind;

// Answers look-ups and renders new text from an unchanged original plus a list of pending edits. A
// look-up asks the pending changes first, then the applications erased whole, and only then scans
// the text, so the newest answer wins. Set and the erases touch only those two lists. Render walks
// the text twice, first to find where each change belongs, then to copy, replace or drop lines,
// and leaves the document itself as it was.
void AppendEntry(std::string &out, std::string_view key, const Bytes &data) {
  out += EscapeName(key);
  out += '=';
  out += ToHex(data);
  out += '\n';
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

// Null means no change is pending for the key, so a whole erase or the text decides; a deletion is
// a change too and is returned. Set and Erase look here before adding, so a key has at most one
// change.
const ProfileDocument::Change *ProfileDocument::ChangeOf(std::string_view app, std::string_view key) const {
  for (const Change &change : m_changes)
    if (change.app == app && change.key == key) return &change;
  return nullptr;
}

ProfileDocument::Change *ProfileDocument::ChangeOf(std::string_view app, std::string_view key) {
  for (Change &change : m_changes)
    if (change.app == app && change.key == key) return &change;
  return nullptr;
}

bool ProfileDocument::IsErased(std::string_view app) const {
  return std::find(m_erased.begin(), m_erased.end(), app) != m_erased.end();
}

std::optional<Bytes> ProfileDocument::Find(std::string_view app, std::string_view key) const {
  if (const Change *change = ChangeOf(app, key)) return change->data;
  if (IsErased(app)) return std::nullopt;
  std::string_view found;  // a later duplicate wins
  // Kept apart from found, which is also empty for a line "key=": that is an entry of zero bytes,
  // not a missing one.
  bool any = false;
  ProfileLines lines(m_text);
  while (lines.Next()) {
    if (lines.LineKind() == Kind::Entry && lines.Key() == key && lines.App() == app) {
      found = lines.Hex();
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return FromHex(found);
}

bool ProfileDocument::HasApplication(std::string_view app) const {
  for (const Change &change : m_changes)
    if (change.app == app && change.data) return true;
  if (IsErased(app)) return false;
  ProfileLines lines(m_text);
  while (lines.Next()) {
    if (lines.LineKind() != Kind::Entry || lines.App() != app) continue;
    const Change *change = ChangeOf(app, lines.Key());
    // An entry in the text counts unless a change has deleted its key.
    if (change == nullptr || change->data) return true;
  }
  return false;
}

void ProfileDocument::Set(std::string_view app, std::string_view key, Bytes data) {
  // Both checks come before the list is touched, so a refused call leaves the document unchanged.
  if (!IsValidName(app) || !IsValidName(key)) throw std::invalid_argument("invalid profile name");
  if (data.size() > kMaxDataBytes) throw std::invalid_argument("profile entry too large");
  if (Change *found = ChangeOf(app, key)) {
    found->data = std::move(data);
    return;
  }
  m_changes.push_back({std::string(app), std::string(key), std::move(data)});
}

bool ProfileDocument::Erase(std::string_view app, std::string_view key) {
  if (!Find(app, key)) return false;
  if (Change *found = ChangeOf(app, key)) {
    // The change stays as a deletion mark: taken out of the list, it would let the old line in the
    // text show through again.
    found->data.reset();
    return true;
  }
  m_changes.push_back({std::string(app), std::string(key), std::nullopt});
  return true;
}

bool ProfileDocument::Erase(std::string_view app) {
  // Asked first, since the steps below make the answer false.
  const bool had = HasApplication(app);
  // Changes outrank m_erased in each look-up, so the earlier ones must go. A Set after this adds a
  // fresh change and brings back that key alone.
  std::erase_if(m_changes, [&](const Change &change) { return change.app == app; });
  if (!IsErased(app)) m_erased.emplace_back(app);
  return had;
}

std::string ProfileDocument::Render() const {
  // First pass: the last line of each changed key, which takes its new
  // value, and the end of each changed application's last line, after which
  // its new keys go.
  constexpr std::size_t kNone = std::string::npos;
  std::vector<std::size_t> lastLine(m_changes.size(), kNone);
  std::vector<std::size_t> appEnd(m_changes.size(), kNone);
  {
    ProfileLines lines(m_text);
    // Line sizes include the newline, so their running sum is each line's offset in m_text, the
    // same in both passes.
    for (std::size_t at = 0; lines.Next(); at += lines.Line().size()) {
      if (lines.LineKind() != Kind::Section && lines.LineKind() != Kind::Entry) continue;
      for (std::size_t i = 0; i < m_changes.size(); ++i) {
        if (m_changes[i].app != lines.App()) continue;
        // Overwritten at each match, so the last section or entry line wins; comments and blank
        // lines after it end up below the new keys.
        appEnd[i] = at + lines.Line().size();
        if (lines.LineKind() == Kind::Entry && m_changes[i].key == lines.Key()) lastLine[i] = at;
      }
    }
  }

  // An application goes with its last key, its section line too.
  std::vector<std::string> gone = m_erased;
  for (const Change &change : m_changes) {
    // Only a deletion can empty an application. HasApplication is tested last because it may scan
    // the whole text.
    if (!change.data && std::find(gone.begin(), gone.end(), change.app) == gone.end() && !HasApplication(change.app))
      gone.push_back(change.app);
  }

  std::string out;
  out.reserve(m_text.size() + m_text.size() / 8 + 256);
  if (m_text.empty()) out += ProfileHeader();
  // A section line of an application that is gone stays only while its part of the
  // file keeps a line that is not blank: that part is held until it ends.
  std::string_view heldSection;
  std::string held;
  bool holding = false;
  const auto release = [&] {
    if (holding && !IsBlank(held)) out += heldSection;
    out += held;
    held.clear();
    holding = false;
  };

  // Whether the text so far ends inside a line, which a new line must end first.
  const auto endsOpen = [&] {
    const std::string_view tail = !held.empty() ? std::string_view(held) : holding ? heldSection : out;
    return !tail.empty() && tail.back() != '\n';
  };

  ProfileLines lines(m_text);
  for (std::size_t at = 0; lines.Next(); at += lines.Line().size()) {
    const std::string_view line = lines.Line();
    // Must come before into is chosen, so that this line is not added to the part that has just
    // ended.
    if (lines.LineKind() == Kind::Section || !lines.InSection()) release();
    std::string &into = holding ? held : out;
    if (lines.LineKind() == Kind::Section && std::find(gone.begin(), gone.end(), lines.App()) != gone.end()) {
      heldSection = line;
      holding = true;
    } else if (lines.LineKind() != Kind::Entry) {
      into += line;
    } else if (const Change *change = ChangeOf(lines.App(), lines.Key())) {
      const auto i = static_cast<std::size_t>(change - m_changes.data());
      // With a=01 and a=02 in the text and a set to 03, the first line is dropped and the second
      // becomes a=03; a deletion drops both.
      if (at == lastLine[i] && change->data) AppendEntry(into, change->key, *change->data);
    } else if (!IsErased(lines.App())) {
      into += line;
    }
    const std::size_t end = at + line.size();
    // Chosen anew, since a section line held just above has turned holding on.
    std::string &after = holding ? held : out;
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
      if (appEnd[i] != end || lastLine[i] != kNone || !m_changes[i].data) continue;
      if (endsOpen()) after += '\n';
      AppendEntry(after, m_changes[i].key, *m_changes[i].data);
    }
  }
  release();

  // New applications at the end, in the order their first key was set.
  for (std::size_t i = 0; i < m_changes.size(); ++i) {
    // No appEnd means the text has no readable section for the application; a key set and then
    // deleted again has no data and writes nothing.
    if (appEnd[i] != kNone || !m_changes[i].data) continue;
    const std::string &app = m_changes[i].app;
    if (std::any_of(m_changes.begin(), m_changes.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const Change &earlier) { return earlier.app == app && earlier.data; }))
      continue;  // written with the first
    if (endsOpen()) out += '\n';
    if (!out.ends_with("\n\n")) out += '\n';  // one blank line between sections, however many come and go
    out += '[';
    out += EscapeName(app);
    out += "]\n";
    for (std::size_t j = i; j < m_changes.size(); ++j)
      if (m_changes[j].app == app && m_changes[j].data) AppendEntry(out, m_changes[j].key, *m_changes[j].data);
  }
  return out;
}

}  // namespace pm::profile
