// SPDX-License-Identifier: MIT
#include "drivers/headless/ScriptParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "display/KeyChord.h"
#include "drivers/headless/Words.h"

namespace pm {

namespace {

// Turns one line of text into a command, an error message or neither, keeping no state between
// calls. ParseScriptLine splits the line into words and chooses by the first; the code for that
// verb checks the word count before it touches an argument, then fills in just the fields the verb
// uses. A malformed line is not thrown but returned as a message, without the script's name or
// line number, which the caller has to add.
bool IsControl(char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; }

// For messages: control characters would garble the one-line report.
std::string Quote(std::string_view word) {
  std::string out = "\"";
  for (char c : word) out += IsControl(c) ? '?' : c;
  return out + "\"";
}

template <typename T>
std::optional<T> Number(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be used up, so "12px" fails, as does a value too large for T. from_chars
  // takes no leading plus sign, and a minus sign only for signed types: "-5" is a coordinate but
  // not a wait.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form compares lengths too, so neither view is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the cast.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A chord of the keys a driver names; as single characters, letters and digits.
std::optional<KeyChord> ScriptKey(std::string_view word) {
  const auto chord = ParseKeyChord(word);
  // The letter-or-digit test applies only to single characters; named keys skip it.
  if (!chord || (chord->named == NamedKey::Char && !std::isalnum(static_cast<unsigned char>(chord->ch))))
    return std::nullopt;
  return chord;
}

ScriptLine Error(std::string message) { return {std::nullopt, std::move(message)}; }
ScriptLine Command(ScriptCommand command) { return {std::move(command), {}}; }

ScriptLine Point(ScriptVerb verb, const std::vector<std::string_view> &w) {
  if (w.size() != 3) return Error(std::string(w[0]) + " takes X Y");
  const auto x = Number<LONG>(w[1]);
  const auto y = Number<LONG>(w[2]);
  if (!x) return Error(Quote(w[1]) + " is not a coordinate");
  if (!y) return Error(Quote(w[2]) + " is not a coordinate");
  ScriptCommand c;
  c.verb = verb;
  c.pt = {*x, *y};
  return Command(c);
}

ScriptLine Button(ScriptVerb verb, const std::vector<std::string_view> &w) {
  if (w.size() != 2) return Error(std::string(w[0]) + " takes a button (1, 2 or 3)");
  const auto button = Number<int>(w[1]);
  // The empty optional is tested first, since the range checks read its value.
  if (!button || *button < 1 || *button > 3) return Error(Quote(w[1]) + " is not a button (1, 2 or 3)");
  ScriptCommand c;
  c.verb = verb;
  c.button = *button;
  return Command(c);
}

ScriptLine Key(const std::vector<std::string_view> &w) {
  if (w.size() != 2) return Error("key takes one key name");
  const auto chord = ScriptKey(w[1]);
  if (!chord) {
    return Error(Quote(w[1]) +
                 " is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or"
                 " a digit, after any of Alt+, Ctrl+, Shift+)");
  }
  ScriptCommand c;
  c.verb = ScriptVerb::Key;
  c.key = *chord;
  return Command(c);
}

ScriptLine Wait(const std::vector<std::string_view> &w) {
  if (w.size() != 2) return Error("wait takes milliseconds");
  const auto ms = Number<std::uint64_t>(w[1]);
  if (!ms) return Error(Quote(w[1]) + " is not a number of milliseconds");
  ScriptCommand c;
  c.verb = ScriptVerb::Wait;
  c.ms = *ms;
  return Command(c);
}

ScriptLine Shot(const std::vector<std::string_view> &w) {
  if (w.size() != 2) return Error("shot takes one FILE.png");
  const std::string_view file = w[1];
  // A control character (a NUL above all) would make the path mean
  // something other than what the line shows.
  if (std::any_of(file.begin(), file.end(), IsControl)) return Error("shot file name has a control character");
  // A bare ".png" is refused for having no name before the ending; the size test also has to come
  // first, as size() - 4 would wrap around for a shorter word. "a.PNG" passes.
  if (file.size() <= 4 || !EqualsIgnoringCase(file.substr(file.size() - 4), ".png")) {
    return Error(Quote(file) + " is not a .png file name");
  }
  ScriptCommand c;
  c.verb = ScriptVerb::Shot;
  c.file = std::string(file);
  return Command(c);
}

}  // namespace

ScriptLine ParseScriptLine(std::string_view text) {
  // LineReader cuts lines at the newline alone, so a file with CRLF line ends leaves a carriage
  // return here; "close" would otherwise be an unknown command.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // The words are views into `text`, so what a command keeps of them is copied into its own
  // strings.
  const auto w = Words(text);
  // Only a # that starts the first word makes a comment; after a command it counts as one more
  // argument. Words returns no empty word, so front() has a character to read.
  if (w.empty() || w[0].front() == '#') return {};
  const std::string_view verb = w[0];
  if (verb == "move") return Point(ScriptVerb::Move, w);
  if (verb == "drag") return Point(ScriptVerb::Drag, w);
  if (verb == "press") return Button(ScriptVerb::Press, w);
  if (verb == "release") return Button(ScriptVerb::Release, w);
  if (verb == "click") return Button(ScriptVerb::Click, w);
  if (verb == "dblclick") return Button(ScriptVerb::DoubleClick, w);
  if (verb == "key") return Key(w);
  if (verb == "wait") return Wait(w);
  if (verb == "shot") return Shot(w);
  if (verb == "choose") {
    if (w.size() < 2) return Error("choose takes the labels of menu items");
    for (std::size_t i = 1; i < w.size(); ++i)
      if (std::any_of(w[i].begin(), w[i].end(), IsControl)) return Error("choose labels have a control character");
    ScriptCommand c;
    c.verb = ScriptVerb::Choose;
    // Joining the words again makes spacing uniform: tabs or several spaces between labels become
    // one space.
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (i > 1) c.labels += ' ';
      c.labels += w[i];
    }
    return Command(c);
  }
  if (verb == "close") {
    if (w.size() != 1) return Error("close takes nothing");
    ScriptCommand c;
    c.verb = ScriptVerb::Close;
    return Command(c);
  }
  return Error("unknown command " + Quote(verb));
}

}  // namespace pm
