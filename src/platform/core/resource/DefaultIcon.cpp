// SPDX-License-Identifier: MIT
#include "core/resource/DefaultIcon.h"

#include "core/resource/IconPicture.h"

namespace pm::resource {
namespace {

// A window with its title bar and system-menu button, and lines of text.
// clang-format off
constexpr IconPicture kPicture = {
    "................................",
    "................................",
    "..############################..",
    "..############################..",
    "..##ooo#######################..",
    "..##ooo#######################..",
    "..##ooo#######################..",
    "..############################..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#ooo####################ooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#ooo################ooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#ooo######################o#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#ooo############ooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..#oooooooooooooooooooooooooo#..",
    "..############################..",
    "................................",
    "................................",
    "................................",
};
// clang-format on

}  // namespace

// The picture is parsed anew on each call and the result returned by value, so callers share no
// icon. The art must stay 32 lines of 32 characters drawn from # o . x: IconFromPicture throws
// IconPictureError otherwise, and ProgramIcon, which falls back on this function, does not catch
// it. The hot spot counts from the lower-left pixel while the art starts at the top, so (16, 16)
// is kPicture[31 - 16], row 15, column 16, a black pixel in a text line.
Icon DefaultIcon() { return IconFromPicture(kPicture, {16, 16}); }

}  // namespace pm::resource
