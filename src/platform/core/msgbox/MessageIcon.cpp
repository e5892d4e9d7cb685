// SPDX-License-Identifier: MIT
#include "core/msgbox/MessageIcon.h"

#include "core/gpi/PsText.h"
#include "core/text/Font.h"
#include "pmgpi.h"

namespace pm::msgbox {

namespace {

constexpr LONG kSide = 32;

void Disc(PresentationSpace &ps, POINTL at, Pixel color) {
  // Row by row: each row of a disc is one run, of the pixels whose
  // centres lie inside (in doubled units, where centres are whole).
  for (LONG row = 0; row < kSide; ++row) {
    const LONG dy = 2 * row + 1 - kSide;
    LONG left = 0;
    while (left < kSide / 2 && (2 * left + 1 - kSide) * (2 * left + 1 - kSide) + dy * dy > kSide * kSide) ++left;
    const LONG right = kSide - left;
    if (right > left) ps.FillRect({at.x + left, at.y + row, at.x + right, at.y + row + 1}, color);
  }
}

void Sign(PresentationSpace &ps, POINTL at, const char *sign, Pixel color) {
  const text::Font font = text::SystemFont();
  const text::FontMetrics fm = font.Metrics();
  const LONG w = font.TextWidth(sign);
  const POINTL baseline{at.x + (kSide - w) / 2, at.y + (kSide - fm.ascent) / 2 + 1};
  look::DrawText(ps, sign, baseline, color, {at.x, at.y, at.x + kSide, at.y + kSide});
}

}  // namespace

void DrawMessageIcon(PresentationSpace &ps, Icon icon, POINTL at) {
  switch (icon) {
    case Icon::None:
      return;
    case Icon::Hand:
      // A stop sign: a red disc barred in white.
      Disc(ps, at, look::Rgb(CLR_RED));
      ps.FillRect({at.x + 7, at.y + 13, at.x + kSide - 7, at.y + 19}, look::Rgb(CLR_WHITE));
      return;
    case Icon::Exclamation:
      Disc(ps, at, look::Rgb(CLR_YELLOW));
      Sign(ps, at, "!", look::Rgb(CLR_BLACK));
      return;
    case Icon::Asterisk:
      Disc(ps, at, look::Rgb(CLR_BLUE));
      Sign(ps, at, "i", look::Rgb(CLR_WHITE));
      return;
    case Icon::Question:
      Disc(ps, at, look::Rgb(CLR_DARKGREEN));
      Sign(ps, at, "?", look::Rgb(CLR_WHITE));
      return;
  }
}

}  // namespace pm::msgbox
