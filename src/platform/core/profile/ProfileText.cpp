// SPDX-License-Identifier: MIT
#include "core/profile/ProfileText.h"

#include <string>

#include "core/profile/ProfileCodec.h"
#include "core/profile/ProfileLines.h"

namespace pm::profile {
namespace {

// Converts between profile text and a Profile object: ParseProfile feeds each entry ProfileLines
// recognises into the result and counts the unreadable lines, while FormatProfile writes a whole
// text afresh under the fixed header.
constexpr std::string_view kHeader =
    "; Presentation Manager user profile: [application] sections of key=data\n"
    "; lines, data in hexadecimal, %XX in a name for one byte. Edit with pmini.\n";

}  // namespace

ParsedProfile ParseProfile(std::string_view text) {
  ParsedProfile result;
  ProfileLines lines(text);
  while (lines.Next()) {
    switch (lines.LineKind()) {
      case ProfileLines::Kind::Blank:
      case ProfileLines::Kind::Section:
        break;
      case ProfileLines::Kind::Entry:
        // FromHex cannot fail here: a line is an Entry only after its digits were checked for kind
        // and even number.
        result.profile.Set(lines.App(), lines.Key(), *FromHex(lines.Hex()));  // a later duplicate wins
        break;
      case ProfileLines::Kind::Unread:
        ++result.skippedLines;
        break;
    }
  }
  return result;
}

std::string_view ProfileHeader() { return kHeader; }

// Keeps nothing of an earlier text, such as its comments; an empty profile gives the header alone.
std::string FormatProfile(const Profile &profile) {
  std::string out(kHeader);
  for (const auto &[app, keys] : profile.Applications()) {
    out += '\n';
    out += '[';
    out += EscapeName(app);
    out += "]\n";
    for (const auto &[key, data] : keys) {
      // Escaped so that an '=' in the key is not read back as the separator.
      out += EscapeName(key);
      out += '=';
      out += ToHex(data);
      out += '\n';
    }
  }
  return out;
}

}  // namespace pm::profile
