// SPDX-License-Identifier: MIT
// The profile file's text: whatever a file holds, what the reader makes of it
// is written so that reading it again gives the same entries, with no line
// skipped, and writing that gives the same text.
//
// And a rewrite in place: a few changes (read from the input's last bytes,
// on names the file holds and a few of its own) give the entries the same
// changes give the profile read, and every line the reader did not take for
// an entry or a section is still there, in the same order, as is every line
// it skipped.
#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "core/profile/ProfileDocument.h"
#include "core/profile/ProfileLines.h"
#include "core/profile/ProfileText.h"

namespace {

using namespace pm::profile;

using Entries = std::vector<std::tuple<std::string, std::string, Bytes>>;

// Order apart: a key set anew may come in another place of the file.
Entries EntriesOf(const Profile &profile) {
  Entries entries;
  for (const auto &[app, keys] : profile.Applications())
    for (const auto &[key, data] : keys) entries.emplace_back(app, key, data);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> Names(std::vector<std::string> names, std::vector<std::string> own) {
  if (names.size() > 6) names.resize(6);
  names.insert(names.end(), own.begin(), own.end());
  return names;
}

std::string_view Bare(std::string_view line) { return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line; }

// The lines neither entry nor section, in order, each a line of `after` in the same order.
bool KeepsTheRest(std::string_view before, std::string_view after) {
  ProfileLines kept(before);
  ProfileLines written(after);
  while (kept.Next()) {
    if (kept.LineKind() == ProfileLines::Kind::Entry || kept.LineKind() == ProfileLines::Kind::Section) continue;
    bool found = false;
    while (!found && written.Next()) found = Bare(written.Line()) == Bare(kept.Line());
    if (!found) return false;
  }
  return true;
}

void CheckRewrite(std::string_view text, std::string_view ops) {
  const ParsedProfile first = ParseProfile(text);
  Profile model = first.profile;
  ProfileDocument document{std::string(text)};
  FUZZ_CHECK(document.Render() == (text.empty() ? ProfileHeader() : text));

  std::vector<std::string> apps;
  for (const auto &[app, keys] : first.profile.Applications()) apps.push_back(app);
  apps = Names(apps, {"A", "New [1]"});
  for (const char op : ops) {
    const auto b = static_cast<unsigned char>(op);
    const std::string &app = apps[(b / 4u) % apps.size()];
    std::vector<std::string> keys;
    if (const Keys *held = model.KeysOf(app))
      for (const auto &[key, data] : *held) keys.push_back(key);
    keys = Names(keys, {"k", "Position"});
    const std::string &key = keys[(b / 16u) % keys.size()];
    switch (b % 4) {
      case 0:
      case 3: {
        const Bytes data = b % 4 == 0 ? Bytes{b} : Bytes{};
        model.Set(app, key, data);
        document.Set(app, key, data);
        break;
      }
      case 1:
        FUZZ_CHECK(model.Erase(app, key) == document.Erase(app, key));
        break;
      case 2:
        FUZZ_CHECK(model.Erase(app) == document.Erase(app));
        break;
    }
    FUZZ_CHECK(document.HasApplication(app) == (model.KeysOf(app) != nullptr));
    const Bytes *expected = model.Find(app, key);
    const std::optional<Bytes> found = document.Find(app, key);
    FUZZ_CHECK(found.has_value() == (expected != nullptr));
    FUZZ_CHECK(!found || *found == *expected);
  }

  const std::string written = document.Render();
  const ParsedProfile again = ParseProfile(written);
  FUZZ_CHECK(EntriesOf(again.profile) == EntriesOf(model));
  FUZZ_CHECK(again.skippedLines == first.skippedLines);
  FUZZ_CHECK(KeepsTheRest(text, written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const ParsedProfile first = ParseProfile(input);
  const std::string text = FormatProfile(first.profile);
  const ParsedProfile second = ParseProfile(text);
  FUZZ_CHECK(second.skippedLines == 0);
  FUZZ_CHECK(second.profile == first.profile);
  FUZZ_CHECK(FormatProfile(second.profile) == text);

  CheckRewrite(input, input.substr(input.size() - std::min<std::size_t>(input.size(), 6)));
  return 0;
}
