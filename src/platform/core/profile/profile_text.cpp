/*
 * Turns profile text into a Profile and back. The parser walks the text line by line, remembers
 * the section it is in, and stores each entry under that section; lines it cannot use are only
 * counted. Formatting writes a fixed header and then the applications and keys in map order, with
 * names escaped and data in hex, so that the parser can read the result again.
 */
#include "core/profile/profile_text.h"

#include <optional>
#include <string>
#include <utility>

#include "core/profile/profile_codec.h"

namespace pm::profile {
namespace {

constexpr std::string_view kBlanks = " \t\r";

constexpr std::string_view kHeader =
    "; Presentation Manager user profile: [application] sections of key=data\n"
    "; lines, data in hexadecimal, %XX in a name for one byte. Edit with pmini.\n";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // A character outside kBlanks is known to exist here, so find_last_not_of cannot return npos.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Names are unescaped, then held to what the API could ever ask for.
std::optional<std::string> readName(std::string_view text) {
  // Blanks around a name are layout, as in "key = 01", whereas escaped ones belong to the name;
  // trimming first keeps the two apart.
  std::optional<std::string> name = unescapeName(trim(text));
  if (name && !isValidName(*name)) return std::nullopt;
  return name;
}

class Parser {
 public:
  ParsedProfile run(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // The untrimmed length is what counts against the limit, so padding alone can make an entry
      // too long.
      if (!readLine(trim(line), line.size() <= kMaxLineBytes)) ++result_.skippedLines;
    }
    // Moves the result out, so a Parser serves for one run only.
    return std::move(result_);
  }

 private:
  bool readLine(std::string_view line, bool withinLimit) {
    // This comes before the limit test, so an overlong comment is not counted as skipped.
    if (line.empty() || line.front() == ';') return true;
    if (line.front() == '[') return readSection(line, withinLimit);
    if (!withinLimit || !section_) return false;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    std::optional<std::string> key = readName(line.substr(0, equals));
    // "key=" is a valid entry with empty data, while "key=1" fails for its odd number of digits.
    std::optional<Bytes> data = fromHex(trim(line.substr(equals + 1)));
    if (!key || !data || data->size() > kMaxDataBytes) return false;
    // A section that appears again adds to the application already there. A section without
    // entries never reaches this call and so creates no application.
    result_.profile.set(*section_, *key, std::move(*data));  // a later duplicate wins
    return true;
  }

  // After a section line that cannot be read, its keys have no home: they are
  // skipped rather than given to the section before it.
  bool readSection(std::string_view line, bool withinLimit) {
    // The reset must precede the checks, or a failed return would leave the previous section in
    // force.
    section_.reset();
    if (!withinLimit || line.size() < 2 || line.back() != ']') return false;
    section_ = readName(line.substr(1, line.size() - 2));
    return section_.has_value();
  }

  ParsedProfile result_;
  // Empty until a section line has been read, and again after one that could not be.
  std::optional<std::string> section_;
};

}  // namespace

ParsedProfile parseProfile(std::string_view text) { return Parser().run(text); }

std::string formatProfile(const Profile &profile) {
  std::string out(kHeader);
  for (const auto &[app, keys] : profile.applications()) {
    out += '\n';
    out += '[';
    // Escaping turns a ] or a newline in the name into %5D or %0A, so the section stays on one
    // line and closes where it should.
    out += escapeName(app);
    out += "]\n";
    for (const auto &[key, data] : keys) {
      out += escapeName(key);
      out += '=';
      out += toHex(data);
      out += '\n';
    }
  }
  return out;
}

}  // namespace pm::profile
