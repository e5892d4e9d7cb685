// SPDX-License-Identifier: MIT
// The keys that menus and message boxes use, from X's key symbols.
#pragma once

#include <X11/X.h>

#include <optional>
#include <string_view>

#include "display/KeyChord.h"

namespace pm::x11 {

// `text` is what the key types (XLookupString), `state` the modifiers
// held, `alt` the bits of them an Alt key sets. Nothing for a key the
// runtime has no use for.
std::optional<KeyChord> KeyChordOf(KeySym sym, std::string_view text, unsigned int state = 0,
                                   unsigned int alt = Mod1Mask);

}  // namespace pm::x11
