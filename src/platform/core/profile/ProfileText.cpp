// SPDX-License-Identifier: MIT
#include "core/profile/ProfileText.h"

#include <optional>
#include <string>
#include <utility>

#include "core/profile/ProfileCodec.h"

namespace pm::profile {
namespace {

// The carriage return is here so that lines ending in CR LF read like those ending in LF.
constexpr std::string_view kBlanks = " \t\r";

// Each line starts with a semicolon, so ReadLine passes over it. Other comments in a file are not
// stored and do not survive a rewrite.
constexpr std::string_view kHeader =
    "; Presentation Manager user profile: [application] sections of key=data\n"
    "; lines, data in hexadecimal, %XX in a name for one byte. Edit with pmini.\n";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Names are unescaped, then held to what the API could ever ask for.
std::optional<std::string> ReadName(std::string_view text) {
  // Trimming comes before unescaping, so a blank written as %20 at either end stays part of the
  // name.
  std::optional<std::string> name = UnescapeName(Trim(text));
  // "%00" unescapes well but yields a NUL, which is refused here, as is an empty name.
  if (name && !IsValidName(*name)) return std::nullopt;
  return name;
}

class Parser {
 public:
  ParsedProfile Run(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      // A last line without a newline takes all the remaining text, which ends the loop.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // The limit applies to the raw line, blanks included. The longest entry FormatProfile writes
      // has 3 * 4096 + 1 + 2 * 65535 = 143359 bytes, well below 262144.
      if (!ReadLine(Trim(line), line.size() <= kMaxLineBytes)) ++m_result.skippedLines;
    }
    return std::move(m_result);
  }

 private:
  bool ReadLine(std::string_view line, bool withinLimit) {
    if (line.empty() || line.front() == ';') return true;
    if (line.front() == '[') return ReadSection(line, withinLimit);
    // Entries before the first readable section are refused too, and so counted as skipped.
    if (!withinLimit || !m_section) return false;
    // The first equals sign is the separator, because EscapeName writes one inside a name as %3D.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    std::optional<std::string> key = ReadName(line.substr(0, equals));
    std::optional<Bytes> data = FromHex(Trim(line.substr(equals + 1)));
    if (!key || !data || data->size() > kMaxDataBytes) return false;
    // The checks above match those in Set, so it does not throw invalid_argument here. The
    // duplicate keeps the earlier entry's position.
    m_result.profile.Set(*m_section, *key, std::move(*data));  // a later duplicate wins
    return true;
  }

  // After a section line that cannot be read, its keys have no home: they are
  // skipped rather than given to the section before it.
  bool ReadSection(std::string_view line, bool withinLimit) {
    m_section.reset();
    if (!withinLimit || line.size() < 2 || line.back() != ']') return false;
    // "[]" leaves an empty name, which ReadName refuses.
    m_section = ReadName(line.substr(1, line.size() - 2));
    return m_section.has_value();
  }

  ParsedProfile m_result;
  std::optional<std::string> m_section;
};

}  // namespace

ParsedProfile ParseProfile(std::string_view text) { return Parser().Run(text); }

// An application "A" whose key "k" holds the bytes 01 FF is written as a blank line, "[A]" and
// "k=01ff". A key that starts with [ or ; cannot pass for a section or comment, since both are
// escaped.
std::string FormatProfile(const Profile &profile) {
  std::string out(kHeader);
  for (const auto &[app, keys] : profile.Applications()) {
    out += '\n';
    out += '[';
    out += EscapeName(app);
    out += "]\n";
    for (const auto &[key, data] : keys) {
      out += EscapeName(key);
      out += '=';
      out += ToHex(data);
      out += '\n';
    }
  }
  return out;
}

}  // namespace pm::profile
