// SPDX-License-Identifier: MIT
#include "core/msgbox/MessageBoxLayout.h"

#include <algorithm>

#include "core/text/Wrap.h"
#include "gfx/Rect.h"

namespace pm::msgbox {

namespace {

// Computes a message box from the inside out: the button row and the wrap width first, then the
// wrapped text, the outer size, and last the rectangles in coordinates that grow upward.
// ButtonWidth serves both the row's total and each button's placement, so the two agree. ButtonAt
// searches the resulting rectangles, whose order is that of the style's buttons.
LONG ButtonWidth(const text::Font &font, const Button &b) {
  return std::max<LONG>(56, font.TextWidth(b.label, text::Tildes::Mnemonic) + 16);
}

}  // namespace

MessageBoxLayout MessageBoxLayout::Compute(const text::Font &font, std::string_view text, std::string_view caption,
                                           const MessageBoxStyle &style, LONG captionHeight, LONG screenCx,
                                           LONG screenCy) {
  MessageBoxLayout out;
  const text::FontMetrics fm = font.Metrics();
  out.lineHeight = fm.height;
  const bool hasIcon = style.icon != Icon::None;
  const LONG iconPart = hasIcon ? kIconSide + kMargin : 0;
  const LONG outside = 2 * kBorder + 2 * kMargin;

  LONG buttonsWidth = 0;
  for (const Button &b : style.buttons) buttonsWidth += ButtonWidth(font, b);
  // Three buttons have two gaps. The test for none keeps the unsigned size from wrapping.
  buttonsWidth += kButtonGap * static_cast<LONG>(style.buttons.empty() ? 0 : style.buttons.size() - 1);

  // Buttons are never squeezed: three of 56 need 168 + 16 + 24 = 208, within the usual 360, but a
  // wider row pushes the limit out.
  const LONG widest = std::max<LONG>(outside + buttonsWidth, std::min<LONG>(kMaxWidth, screenCx));
  // At 360 wide, text gets 336, or 294 beside an icon, and never less than the widest character.
  const LONG wrapWidth = std::max<LONG>(fm.maxAdvance, widest - outside - iconPart);
  // Everything but the text, so the text gets what is left of the screen.
  const LONG fixedHeight = 2 * kBorder + captionHeight + 3 * kMargin + kButtonHeight;
  // At least one line is kept, even on a screen too low for it.
  const LONG roomForText = std::max<LONG>(fm.height, screenCy - fixedHeight);
  const auto maxLines = static_cast<std::size_t>(roomForText / fm.height);
  const text::WrappedText wrapped = text::WrapText(font, text, wrapWidth, maxLines);
  out.lines = wrapped.lines;

  LONG textWidth = 0;
  for (std::string_view line : out.lines) textWidth = std::max(textWidth, font.TextWidth(line));
  textWidth = std::min(textWidth, wrapWidth);
  const LONG captionWidth = std::min<LONG>(font.TextWidth(caption) + 2 * kMargin, widest);
  const LONG content = std::max({iconPart + textWidth, buttonsWidth, captionWidth - 2 * kMargin, LONG{80}});
  out.cx = std::min<LONG>(content + outside, std::max<LONG>(screenCx, outside + buttonsWidth));
  const LONG textHeight = static_cast<LONG>(out.lines.size()) * fm.height;
  const LONG bodyHeight = std::max(textHeight, hasIcon ? kIconSide : LONG{0});
  // The three margins in fixedHeight lie below the buttons, between buttons and body, and between
  // body and caption.
  out.cy = fixedHeight + bodyHeight;

  out.caption = {kBorder, out.cy - kBorder - captionHeight, out.cx - kBorder, out.cy - kBorder};
  const LONG bodyTop = out.caption.yBottom - kMargin;
  if (hasIcon) out.icon = RECTL{kBorder + kMargin, bodyTop - kIconSide, kBorder + kMargin + kIconSide, bodyTop};
  const LONG textLeft = kBorder + kMargin + iconPart;
  // Text is placed by its baseline, so the first one lies an ascent below the body's top.
  out.firstBaseline = {textLeft, bodyTop - fm.ascent};
  out.textClip = {textLeft, bodyTop - bodyHeight, out.cx - kBorder - kMargin, bodyTop};

  LONG x = (out.cx - buttonsWidth) / 2;
  const LONG y = kBorder + kMargin;
  for (const Button &b : style.buttons) {
    const LONG w = ButtonWidth(font, b);
    out.buttons.push_back({x, y, x + w, y + kButtonHeight});
    x += w + kButtonGap;
  }
  return out;
}

std::optional<std::size_t> MessageBoxLayout::ButtonAt(POINTL pt) const {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (RectContains(buttons[i], pt)) return i;
  }
  return std::nullopt;
}

}  // namespace pm::msgbox
