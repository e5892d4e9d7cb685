// SPDX-License-Identifier: MIT
// A window manager that frames each window it maps at a place of its own
// and refuses every later place the window asks for, as weston's xwm does
// to an X client: whether it says so (a manager's own configure notice) or
// says nothing, the runtime ends up with the place the server shows.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scripted_manager.h"
#include "support.h"

namespace pm::x11 {
namespace {

using x11_test::Collect;
using x11_test::MakeDriver;

// The last place the driver told of surface 1, if any.
std::optional<POINTL> LastMove(const std::vector<InputEvent> &events) {
  std::optional<POINTL> at;
  for (const InputEvent &e : events) {
    if (e.kind == InputKind::Moved && e.surface == 1) at = e.at;
  }
  return at;
}

std::string Text(const std::optional<POINTL> &at) {
  return at ? std::to_string(at->x) + "," + std::to_string(at->y) : "none";
}

TEST(X11RefusingManager, TheRuntimeTakesThePlaceTheServerShows) {
  // The frame at X's (300, 100): a 64 x 48 window's lower-left at the
  // platform's (300, 768 - 100 - 48).
  const POINTL kept{300, 620};
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "a manager that says where it keeps the window" : "a manager that says nothing");
    x11_test::ScriptedManager manager(
        {tells ? x11_test::ManagerScript::Answer::Refuse : x11_test::ManagerScript::Answer::Ignore, 0,
         std::pair{300, 100}});
    auto driver = MakeDriver();
    driver->CreateTopLevel(1, {});
    driver->ConfigureTopLevel(1, {100, 200, 164, 248}, true, {0, 0});
    // Long enough for any word the manager has on the place it gave.
    EXPECT_EQ(Text(LastMove(Collect(*driver, 600))), Text(kept)) << "where the manager put it as it mapped it";
    driver->ConfigureTopLevel(1, {400, 300, 464, 348}, true, {0, 0});
    EXPECT_EQ(Text(LastMove(Collect(*driver, 300))), Text(kept)) << "a place the manager refused";
  }
}

}  // namespace
}  // namespace pm::x11
