// SPDX-License-Identifier: MIT
// Where everything of a message box goes, in the box's window coordinates:
// the caption bar across the top, the icon at the upper left of the body,
// the wrapped text beside it, the buttons in a centred row at the bottom.
//
// The box never grows beyond the screen: the text wraps to a bounded width
// and stops after as many lines as fit, so a huge text costs no more than
// the lines shown, and what does not fit is left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/msgbox/MessageBoxStyle.h"
#include "core/text/Font.h"
#include "os2def.h"

namespace pm::msgbox {

struct MessageBoxLayout {
  static constexpr LONG kBorder = 2;
  static constexpr LONG kMargin = 10;
  static constexpr LONG kIconSide = 32;
  static constexpr LONG kButtonHeight = 20;
  static constexpr LONG kButtonGap = 8;
  static constexpr LONG kMaxWidth = 360;

  LONG cx = 0;
  LONG cy = 0;
  RECTL caption{0, 0, 0, 0};
  std::optional<RECTL> icon;
  std::vector<std::string_view> lines;  // views into the text given
  POINTL firstBaseline{0, 0};
  LONG lineHeight = 0;
  RECTL textClip{0, 0, 0, 0};
  std::vector<RECTL> buttons;

  static MessageBoxLayout Compute(const text::Font &font, std::string_view text, std::string_view caption,
                                  const MessageBoxStyle &style, LONG captionHeight, LONG screenCx, LONG screenCy);

  std::optional<std::size_t> ButtonAt(POINTL pt) const;
};

}  // namespace pm::msgbox
