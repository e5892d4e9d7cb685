// The profile file's text: whatever a file holds, what the reader makes of it
// is written so that reading it again gives the same entries, with no line
// skipped, and writing that gives the same text.
#include "FuzzSupport.h"
#include "core/profile/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pm::profile;
  const ParsedProfile first = parseProfile(fuzz::AsText(data, size));
  const std::string text = formatProfile(first.profile);
  const ParsedProfile second = parseProfile(text);
  FUZZ_CHECK(second.skippedLines == 0);
  FUZZ_CHECK(second.profile == first.profile);
  FUZZ_CHECK(formatProfile(second.profile) == text);
  return 0;
}
