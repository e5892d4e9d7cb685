// SPDX-License-Identifier: MIT
#include "core/profile/ProfilePath.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace pm::profile {
namespace {

using Variables = std::map<std::string, std::string>;

// Checks which profile path is chosen from a set of environment variables, without touching the
// real environment. The table feeds each map through this function into ProfilePath and compares
// the answer, and one last test covers a missing or empty HOME. The returned lookup owns a copy of
// the map, so the pointers it hands out stay good as long as it lives; an unset name gives null,
// an empty value an empty string.
Environment environmentOf(const Variables &variables) {
  return [variables](const char *name) -> const char * {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

struct PathCase {
  const char *label;
  Variables variables;
  std::string expected;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.label; }

class ProfilePathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProfilePathRules, PicksTheProfile) {
  EXPECT_EQ(ProfilePath(environmentOf(GetParam().variables)), GetParam().expected);
}

// Empty values count as unset, and a relative XDG_CONFIG_HOME is passed over although a relative
// PM_PROFILE is taken as it stands. "/x/" and "/x" must give the same path, with no doubled slash.
INSTANTIATE_TEST_SUITE_P(
    Environment, ProfilePathRules,
    ::testing::Values(
        PathCase{
            "pm_profile_wins", {{"PM_PROFILE", "/p/my.ini"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/p/my.ini"},
        PathCase{"pm_profile_relative", {{"PM_PROFILE", "my.ini"}, {"HOME", "/h"}}, "my.ini"},
        PathCase{"empty_pm_profile", {{"PM_PROFILE", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/pm/os2.ini"},
        PathCase{"xdg_config_home", {{"XDG_CONFIG_HOME", "/x/"}, {"HOME", "/h"}}, "/x/pm/os2.ini"},
        PathCase{"empty_xdg", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/pm/os2.ini"},
        PathCase{"relative_xdg_ignored", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}}, "/h/.config/pm/os2.ini"},
        PathCase{"home", {{"HOME", "/h"}}, "/h/.config/pm/os2.ini"}),
    [](const auto &named) { return std::string(named.param.label); });

TEST(ProfilePath, WithoutHomeAsksThePasswordDatabase) {
  const passwd *user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  // Copied out before ProfilePath runs, because getpwuid returns static storage that a later call
  // may overwrite.
  const std::filesystem::path expected = std::filesystem::path(user->pw_dir) / ".config/pm/os2.ini";
  EXPECT_EQ(ProfilePath(environmentOf({})), expected);
  EXPECT_EQ(ProfilePath(environmentOf({{"HOME", ""}})), expected);
}

}  // namespace
}  // namespace pm::profile
