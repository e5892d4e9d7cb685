// SPDX-License-Identifier: MIT
// The profile file's text: whatever a file holds, what the reader makes of it
// is written so that reading it again gives the same entries, with no line
// skipped, and writing that gives the same text.
#include "FuzzSupport.h"
#include "core/profile/ProfileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pm::profile;
  const ParsedProfile first = ParseProfile(fuzz::AsText(data, size));
  const std::string text = FormatProfile(first.profile);
  const ParsedProfile second = ParseProfile(text);
  FUZZ_CHECK(second.skippedLines == 0);
  FUZZ_CHECK(second.profile == first.profile);
  FUZZ_CHECK(FormatProfile(second.profile) == text);
  return 0;
}
