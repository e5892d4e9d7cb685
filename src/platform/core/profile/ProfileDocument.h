// SPDX-License-Identifier: MIT
// The profile file as it stands, and the changes to make to it. Written
// out, an entry a change sets or deletes is rewritten where it stands, a new
// key goes after the last line of its section and a new section at the end;
// every other line, read or not (comments, damage, a value on a line too
// long to read), stays as it was, byte for byte and in its place. So a
// rewrite loses nothing it does not understand.
//
// The document holds the text and the changes only, never an object for
// each entry: each look-up and the writing out is one pass over the text,
// and memory stays near the file's size however many entries it has.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/profile/Profile.h"

namespace pm::profile {

class ProfileDocument {
 public:
  explicit ProfileDocument(std::string text = {}) : m_text(std::move(text)) {}

  // With the changes made so far.
  std::optional<Bytes> Find(std::string_view app, std::string_view key) const;
  bool HasApplication(std::string_view app) const;

  // As Profile's: throws std::invalid_argument for an invalid name or
  // oversized data; an erase returns whether there was anything to erase.
  void Set(std::string_view app, std::string_view key, Bytes data);
  bool Erase(std::string_view app, std::string_view key);
  bool Erase(std::string_view app);

  // The text with the changes made.
  std::string Render() const;

 private:
  struct Change {
    std::string app;
    std::string key;
    std::optional<Bytes> data;  // nullopt: deleted
  };

  const Change *ChangeOf(std::string_view app, std::string_view key) const;
  Change *ChangeOf(std::string_view app, std::string_view key);
  bool IsErased(std::string_view app) const;

  std::string m_text;
  std::vector<Change> m_changes;      // one for each key changed, in the order first changed
  std::vector<std::string> m_erased;  // applications deleted whole, before any change in m_changes
};

}  // namespace pm::profile
