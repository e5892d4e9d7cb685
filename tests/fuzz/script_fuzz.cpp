// SPDX-License-Identifier: MIT
// The headless input script, through the parser, the player and the driver:
// whatever the script says, every event and the pointer stay on the screen,
// the virtual clock never runs backwards, and the session ends; a choice
// asks only for runs of its words. Screenshots are left out: a fuzzed
// script must not write files where it likes.
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "drivers/headless/HeadlessDriver.h"
#include "drivers/headless/LineReader.h"
#include "drivers/headless/ScriptParser.h"

namespace {

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;

bool IsShot(std::string_view line) {
  for (std::string_view text : {line, line.substr(0, pm::LineReader::kMaxLine)}) {
    const pm::ScriptLine parsed = pm::ParseScriptLine(text);
    if (parsed.command && parsed.command->verb == pm::ScriptVerb::Shot) return true;
  }
  return false;
}

std::string WithoutShots(std::string_view script) {
  std::string out;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    const std::string_view line = script.substr(0, end);
    const pm::ScriptLine parsed = pm::ParseScriptLine(line);
    FUZZ_CHECK(!(parsed.command && !parsed.error.empty()));
    out += IsShot(line) ? std::string_view("#") : line;
    if (end == std::string_view::npos) break;
    out += '\n';
    script.remove_prefix(end + 1);
  }
  return out;
}

bool OnScreen(POINTL pt) { return pt.x >= 0 && pt.x < kWidth && pt.y >= 0 && pt.y < kHeight; }

// Stands in for the window system's open menus: an item for every label of
// an even length, somewhere on the screen.
struct Menus final : pm::MenuItemFinder {
  std::optional<POINTL> FindMenuItem(std::string_view label) override {
    FUZZ_CHECK(!label.empty() && label.front() != ' ' && label.back() != ' ');
    if (label.size() % 2 != 0) return std::nullopt;
    return POINTL{static_cast<LONG>(label.size() % kWidth), static_cast<LONG>(label.size() % kHeight)};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  pm::HeadlessConfig config;
  config.width = kWidth;
  config.height = kHeight;
  config.input = fuzz::ScratchFolder() + "/script.txt";
  config.shots = fuzz::ScratchFolder();
  fuzz::WriteFile(config.input, WithoutShots(fuzz::AsText(data, size)));
  pm::HeadlessDriver driver(config, [](const std::string &) {});
  Menus menus;
  driver.SetMenuItemFinder(&menus);

  std::uint64_t now = driver.NowMs();
  bool closed = false;
  // A timeout now and then, as the runtime's timers ask for.
  for (unsigned step = 0;; ++step) {
    FUZZ_CHECK(step < 1'000'000);
    const auto event = driver.WaitEvent(step % 3 == 0 ? std::optional<std::uint64_t>(step % 50) : std::nullopt);
    FUZZ_CHECK(driver.NowMs() >= now);
    now = driver.NowMs();
    FUZZ_CHECK(OnScreen(driver.PointerPos()));
    if (!event) continue;
    FUZZ_CHECK(OnScreen(event->pt));
    FUZZ_CHECK(event->timeMs == now);
    if (event->kind == pm::InputKind::CloseRequest) closed = true;
    if (event->kind == pm::InputKind::EndOfInput) break;
  }
  FUZZ_CHECK(closed);
  return 0;
}
