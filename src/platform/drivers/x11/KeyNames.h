// SPDX-License-Identifier: MIT
// The runtime's names for the keys that menus and message boxes use.
#pragma once

#include <X11/X.h>

#include <string>
#include <string_view>

namespace pm::x11 {

// `text` is what the key types (XLookupString), `state` the modifiers
// held, `alt` the bits of them an Alt key sets; spelt as KeyChord.h does
// ("Alt+F4"). Empty for a key the runtime has no use for.
std::string KeyName(KeySym sym, std::string_view text, unsigned int state = 0, unsigned int alt = Mod1Mask);

}  // namespace pm::x11
