// SPDX-License-Identifier: MIT
#include "core/win/Chrome.h"

#include <algorithm>

#include "core/gpi/ColorTable.h"
#include "core/gpi/PsText.h"
#include "core/resource/IconDraw.h"
#include "core/text/Font.h"
#include "pmgpi.h"

namespace pm::chrome {

namespace {

// An index without a colour falls back to pixel value 0, so drawing goes on.
Pixel Rgb(LONG index) { return RgbFromColorIndex(index).value_or(0); }

// Four one-pixel strips, with right and top edges exclusive: for cx 10 and inset 0 the right strip
// covers x 9 to 10. Corners are filled twice in the same colour.
void Outline(PresentationSpace &ps, LONG cx, LONG cy, LONG inset, Pixel color) {
  ps.FillRect({inset, inset, cx - inset, inset + 1}, color);
  ps.FillRect({inset, cy - inset - 1, cx - inset, cy - inset}, color);
  ps.FillRect({inset, inset, inset + 1, cy - inset}, color);
  ps.FillRect({cx - inset - 1, inset, cx - inset, cy - inset}, color);
}

}  // namespace

void DrawFrame(PresentationSpace &ps, LONG cx, LONG cy, LONG border) {
  ps.FillRect({0, 0, cx, cy}, Rgb(CLR_PALEGRAY));
  Outline(ps, cx, cy, 0, Rgb(CLR_DARKGRAY));
  // The second line lies on the border's innermost pixel: inset 3 for a border of 4. For a border
  // of 1 it would fall on the outer line again.
  if (border > 1) Outline(ps, cx, cy, border - 1, Rgb(CLR_DARKGRAY));
}

void DrawTitleBar(PresentationSpace &ps, LONG cx, LONG cy, std::string_view title) {
  ps.FillRect({0, 0, cx, cy}, Rgb(CLR_DARKBLUE));
  const text::Font font = text::SystemFont();
  const text::FontMetrics m = font.Metrics();
  const LONG width = font.TextWidth(title);
  // A title wider than the bar starts at 2, so its beginning stays visible and its end is cut: cx
  // 100 and width 140 would otherwise give -20. Since y grows upwards, the descent lifts the
  // baseline: cy 20, height 16 and descent 4 give 6.
  const POINTL baseline{std::max<LONG>(2, (cx - width) / 2), (cy - m.height) / 2 + m.descent};
  look::DrawText(ps, title, baseline, Rgb(CLR_WHITE), {1, 0, cx - 1, cy});
}

void DrawIcon(PresentationSpace &ps, LONG cx, LONG cy, const resource::Icon &icon) {
  ps.FillRect({0, 0, cx, cy}, Rgb(CLR_PALEGRAY));
  if (!ps.Target()) return;
  // DrawIcon writes to the surface itself, so the space's origin is added here and its clip
  // rectangles are applied one by one below.
  const POINTL at{ps.Origin().x + (cx - resource::Icon::kSize) / 2, ps.Origin().y + (cy - resource::Icon::kSize) / 2};
  for (const RECTL &clip : ps.Clip()) resource::DrawIcon(*ps.Target(), icon, at, clip);
}

void PaintIcon(Surface &out, const resource::Icon &icon) {
  out.Resize(resource::Icon::kSize, resource::Icon::kSize);
  // Filled before the icon is drawn, so pixels the icon leaves alone show the frame's grey.
  out.Fill(Rgb(CLR_PALEGRAY));
  resource::DrawIcon(out, icon, {0, 0}, out.Bounds());
}

}  // namespace pm::chrome
