// SPDX-License-Identifier: MIT
// What a message box's style word asks for: its buttons with their answers,
// which one is the default, which one Escape means, and its icon.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "os2def.h"
#include "pmmsgbox.h"

namespace pm::msgbox {

struct Button {
  USHORT id;          // the MBID_* it answers
  const char *label;  // with its mnemonic marked by '~'
};

enum class Icon { None, Question, Exclamation, Asterisk, Hand };

struct MessageBoxStyle {
  std::vector<Button> buttons;
  std::size_t defaultButton = 0;
  std::optional<std::size_t> cancelButton;  // what Escape chooses
  Icon icon = Icon::None;
};

// nullopt for a button set or icon the platform does not have. A default
// button beyond the last is the first.
std::optional<MessageBoxStyle> StyleFromFlags(USHORT flStyle);

}  // namespace pm::msgbox
