// SPDX-License-Identifier: MIT
#include "drivers/headless/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm {
namespace {

// Feeds single lines to ParseScriptLine and compares the result as text, for which this function
// writes a command back in script form. A line has one of three outcomes, with a test for each: a
// command, an error message, or neither for blank lines and comments.
std::string Describe(const ScriptCommand &c) {
  switch (c.verb) {
    case ScriptVerb::Move:
      return "move " + std::to_string(c.pt.x) + " " + std::to_string(c.pt.y);
    case ScriptVerb::Drag:
      return "drag " + std::to_string(c.pt.x) + " " + std::to_string(c.pt.y);
    case ScriptVerb::Press:
      return "press " + std::to_string(c.button);
    case ScriptVerb::Release:
      return "release " + std::to_string(c.button);
    case ScriptVerb::Click:
      return "click " + std::to_string(c.button);
    case ScriptVerb::DoubleClick:
      return "dblclick " + std::to_string(c.button);
    case ScriptVerb::Key:
      // Prints the standard spelling, so "key escape" comes back as "key Escape" whatever case the
      // script used.
      return "key " + KeyChordName(c.key);
    case ScriptVerb::Wait:
      return "wait " + std::to_string(c.ms);
    case ScriptVerb::Shot:
      return "shot " + c.file;
    case ScriptVerb::Close:
      return "close";
    case ScriptVerb::Choose:
      // The labels are kept as one string. The brackets make stray blanks at either end visible in
      // a failed comparison.
      return "choose [" + c.labels + "]";
  }
  // Reached only by a verb without a case above. With no default label, a compiler that warns
  // about switches can point out a verb that was added and not handled here.
  return "?";
}

TEST(ScriptParser, GoodLinesGiveTheirCommand) {
  // Blanks and tabs in any number separate words, and a carriage return at the end is dropped, so
  // files with CRLF line ends work. Negative coordinates are kept: the parser doesn't know the
  // screen, and clamping is left to the driver. The largest wait is 2^64 - 1. The .png ending may
  // be in any case, and the file name keeps its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"move 10 20", "move 10 20"},
      {"  move\t-3   7  ", "move -3 7"},
      {"drag 640 0", "drag 640 0"},
      {"press 1", "press 1"},
      {"release 3", "release 3"},
      {"click 2", "click 2"},
      {"dblclick 1", "dblclick 1"},
      {"key Enter", "key Enter"},
      {"key escape", "key Escape"},
      {"key TAB", "key Tab"},
      {"key space", "key Space"},
      {"key up", "key Up"},
      {"key Down", "key Down"},
      {"key left", "key Left"},
      {"key RIGHT", "key Right"},
      {"key q", "key q"},
      {"key Q", "key Q"},
      {"key 7", "key 7"},
      {"key Alt+Space", "key Alt+Space"},
      {"key shift+escape", "key Shift+Escape"},
      {"key ALT+f4", "key Alt+F4"},
      {"key F1", "key F1"},
      {"key f12", "key F12"},
      {"key Shift+Alt+Ctrl+x", "key Ctrl+Alt+Shift+x"},
      {"key Backspace", "key Backspace"},
      {"wait 0", "wait 0"},
      {"wait 18446744073709551615", "wait 18446744073709551615"},
      {"shot grid.png", "shot grid.png"},
      {"shot /tmp/out/Grid.PNG", "shot /tmp/out/Grid.PNG"},
      {"close", "close"},
      {"click 1\r", "click 1"},
      {"choose Crosshatch", "choose [Crosshatch]"},
      {"choose  Magnification\t 5x ", "choose [Magnification 5x]"},
      {"choose About Zoomlet...", "choose [About Zoomlet...]"},
  };
  for (const auto &[line, expected] : cases) {
    const ScriptLine parsed = ParseScriptLine(line);
    // Checked before the ASSERT, so that a refused line shows its message before the test stops.
    EXPECT_EQ(parsed.error, "") << line;
    ASSERT_TRUE(parsed.command) << line;
    EXPECT_EQ(Describe(*parsed.command), expected) << line;
  }
}

TEST(ScriptParser, BlankLinesAndCommentsGiveNothing) {
  for (const char *line : {"", "   ", "\t", "\r", "# a comment", "   # indented comment", "#move 1 2"}) {
    // Both fields are empty here, so a caller can't take a missing command alone for an error.
    const ScriptLine parsed = ParseScriptLine(line);
    EXPECT_FALSE(parsed.command) << line;
    EXPECT_EQ(parsed.error, "") << line;
  }
}

TEST(ScriptParser, BadLinesSayWhatIsWrong) {
  // Verbs, unlike key names, must be in lower case. A number must fill its whole word and fit its
  // type: 2^64 milliseconds are refused, not wrapped to 0. A `#` starts a comment only at the
  // front of a line, so after `click 1` it counts as extra words. Scripts take only letters and
  // digits as plain keys, so "!" fails here although ParseKeyChord accepts it. The explicit length
  // 12 keeps the zero byte inside the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"jump 1 2", "unknown command \"jump\""},
      {"Move 1 2", "unknown command \"Move\""},
      {"move 1", "move takes X Y"},
      {"move 1 2 3", "move takes X Y"},
      {"move one 2", "\"one\" is not a coordinate"},
      {"move 1 2.5", "\"2.5\" is not a coordinate"},
      {"move 1 99999999999", "\"99999999999\" is not a coordinate"},
      {"drag 5", "drag takes X Y"},
      {"press", "press takes a button (1, 2 or 3)"},
      {"press 0", "\"0\" is not a button (1, 2 or 3)"},
      {"release 4", "\"4\" is not a button (1, 2 or 3)"},
      {"click left", "\"left\" is not a button (1, 2 or 3)"},
      {"dblclick 1 2", "dblclick takes a button (1, 2 or 3)"},
      {"key", "key takes one key name"},
      {"key F13",
       "\"F13\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key Alt+",
       "\"Alt+\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key Alt+Alt+x",
       "\"Alt+Alt+x\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter "
       "or a digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key Meta+x",
       "\"Meta+x\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key Alt+!",
       "\"Alt+!\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key ab",
       "\"ab\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"key !",
       "\"!\" is not a key (Enter, Escape, Tab, Space, Backspace, Up, Down, Left, Right, F1 to F12, a letter or a "
       "digit, after any of Alt+, Ctrl+, Shift+)"},
      {"wait", "wait takes milliseconds"},
      {"wait -5", "\"-5\" is not a number of milliseconds"},
      {"wait 18446744073709551616", "\"18446744073709551616\" is not a number of milliseconds"},
      {"shot", "shot takes one FILE.png"},
      {"shot a.png b.png", "shot takes one FILE.png"},
      {"shot grid.jpg", "\"grid.jpg\" is not a .png file name"},
      {"shot .png", "\".png\" is not a .png file name"},
      {std::string("shot a\0b.png", 12), "shot file name has a control character"},
      {"close now", "close takes nothing"},
      {"choose", "choose takes the labels of menu items"},
      {"choose \x1b[2J", "choose labels have a control character"},
      {"click 1 # trailing comment", "click takes a button (1, 2 or 3)"},
      {std::string("bo\x01gus"), "unknown command \"bo?gus\""},
  };
  for (const auto &[line, expected] : cases) {
    const ScriptLine parsed = ParseScriptLine(line);
    EXPECT_FALSE(parsed.command) << line;
    // The whole message is compared, so a changed wording has to be changed here too. Control
    // characters from the script don't reach it: the byte 1 in "bo\x01gus" is shown as a question
    // mark.
    EXPECT_EQ(parsed.error, expected) << line;
  }
}

}  // namespace
}  // namespace pm
