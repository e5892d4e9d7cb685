// SPDX-License-Identifier: MIT
// pmini's arguments (NUL-separated in the input): a command that fails leaves
// the profile byte for byte as it was, one that only reads never changes it,
// and whatever a command writes reads back with no line skipped.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/profile/ProfileText.h"
#include "pmini_command.h"

namespace {

// Names that need escaping, an empty value and a long one, as a user's file may hold.
constexpr std::string_view kProfile =
    "; user profile\n"
    "[Zoomlet]\n"
    "Position=000001000700070007001000\n"
    "Empty=\n"
    "[Other %5B1%5D]\n"
    "a%3Db=00ff\n"
    "Long=0123456789abcdef0123456789abcdef0123456789abcdef\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> words;
  std::string_view input = fuzz::AsText(data, size);
  while (words.size() < 8) {
    const std::size_t end = input.find('\0');
    words.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  const std::vector<std::string_view> args(words.begin(), words.end());

  const std::string path = fuzz::ScratchFolder() + "/os2.ini";
  fuzz::WriteFile(path, kProfile);
  std::ostringstream out, err;
  const int status = RunPmini(args, path, out, err);
  const std::string after = fuzz::ReadFile(path);

  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  FUZZ_CHECK((status == 0) == err.str().empty());
  const bool reads =
      !args.empty() && (args[0] == "list" || args[0] == "get" || args[0] == "--help" || args[0] == "--version");
  if (status != 0 || reads) FUZZ_CHECK(after == kProfile);
  FUZZ_CHECK(pm::profile::ParseProfile(after).skippedLines == 0);
  return 0;
}
