// SPDX-License-Identifier: MIT
#include "core/menu/MenuPainter.h"

#include "core/gpi/PsText.h"
#include "gfx/Rect.h"
#include "pmgpi.h"

namespace pm::menu {

namespace {

// Four strips one pixel thick, just inside `r`, whose right and top edges are out: for a top of 8
// the upper strip fills row 7.
void Outline(PresentationSpace &ps, const RECTL &r, Pixel color) {
  ps.FillRect({r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, color);
  ps.FillRect({r.xLeft, r.yTop - 1, r.xRight, r.yTop}, color);
  ps.FillRect({r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, color);
  ps.FillRect({r.xRight - 1, r.yBottom, r.xRight, r.yTop}, color);
}

// A tick, two pixels thick: down from the left, then up to the right.
void CheckMark(PresentationSpace &ps, POINTL at, Pixel color) {
  // Offsets from `at`, x then y with y upwards, each the foot of a block one wide and two high.
  // The tick covers columns 0 to 9 and rows 1 to 8.
  constexpr LONG kDown[][2] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}};
  constexpr LONG kUp[][2] = {{4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}};
  for (const auto &p : kDown) ps.FillRect({at.x + p[0], at.y + p[1], at.x + p[0] + 1, at.y + p[1] + 2}, color);
  for (const auto &p : kUp) ps.FillRect({at.x + p[0], at.y + p[1], at.x + p[0] + 1, at.y + p[1] + 2}, color);
}

// A small triangle pointing right.
void Arrow(PresentationSpace &ps, POINTL at, Pixel color) {
  // Four columns, 7, 5, 3 and 1 pixels high, each centred on at.y.
  for (LONG i = 0; i < 4; ++i) ps.FillRect({at.x + i, at.y - 3 + i, at.x + i + 1, at.y + 4 - i}, color);
}

// Centres the font's height in the row, then goes up by the descent, since y grows upwards: in a
// row 20 high, a font 16 high with descent 4 has its baseline 2 + 4 = 6 above the bottom.
LONG Baseline(const RECTL &r) {
  const text::FontMetrics fm = text::SystemFont().Metrics();
  return r.yBottom + (static_cast<LONG>(RectHeight(r)) - fm.height) / 2 + fm.descent;
}

}  // namespace

// The background comes first, then the outline in the border that the layout leaves free of items,
// then the items. Layout and model should come from the same state; the loop stops at the shorter
// of the two.
void PaintPullDown(PresentationSpace &ps, const MenuModel &model, const MenuLayout &layout) {
  const Pixel background = look::Rgb(CLR_WHITE);
  ps.FillRect({0, 0, layout.cx, layout.cy}, background);
  Outline(ps, {0, 0, layout.cx, layout.cy}, look::Rgb(CLR_BLACK));
  for (std::size_t i = 0; i < model.Count() && i < layout.items.size(); ++i) {
    const MENUITEM &item = model.At(i)->item;
    const RECTL &r = layout.items[i];
    if (item.afStyle & MIS_SEPARATOR) {
      // A separator from 21 to 27 gets its line in row 24. It takes no highlight, mark or text.
      const LONG mid = (r.yBottom + r.yTop) / 2;
      ps.FillRect({r.xLeft + 2, mid, r.xRight - 2, mid + 1}, look::Rgb(CLR_DARKGRAY));
      continue;
    }
    const bool selected = (item.afAttribute & MIA_HILITED) != 0;
    const bool disabled = (item.afAttribute & MIA_DISABLED) != 0;
    if (selected) ps.FillRect(r, look::Rgb(CLR_DARKBLUE));
    // Disabled goes before selected, so a highlighted disabled item is dark gray on dark blue, not
    // white.
    const Pixel ink = disabled ? look::Rgb(CLR_DARKGRAY) : selected ? look::Rgb(CLR_WHITE) : look::Rgb(CLR_BLACK);
    const LONG mid = (r.yBottom + r.yTop) / 2;
    // The tick is 10 wide and starts 3 in, which leaves 3 pixels of the 16 wide column before the
    // text.
    if (item.afAttribute & MIA_CHECKED) CheckMark(ps, {r.xLeft + 3, mid - 4}, ink);
    // Centres the 4 wide arrow in its 14 wide column: it starts 9 from the right edge and ends 5
    // from it.
    if (item.afStyle & MIS_SUBMENU) Arrow(ps, {r.xRight - MenuLayout::kArrowColumn / 2 - 2, mid}, ink);
    if (item.afStyle & MIS_TEXT) {
      // The text is cut to the space between the two columns, so a long one cannot run over the
      // tick or the arrow.
      const RECTL textArea{r.xLeft + MenuLayout::kCheckColumn, r.yBottom, r.xRight - MenuLayout::kArrowColumn, r.yTop};
      look::DrawText(ps, model.At(i)->text, {textArea.xLeft, Baseline(r)}, ink, textArea, text::Tildes::Mnemonic);
    }
  }
}

void PaintBar(PresentationSpace &ps, const MenuModel &model, const MenuLayout &layout) {
  ps.FillRect({0, 0, layout.cx, layout.cy}, look::Rgb(CLR_PALEGRAY));
  for (std::size_t i = 0; i < model.Count() && i < layout.items.size(); ++i) {
    const MenuEntry &e = *model.At(i);
    const RECTL &r = layout.items[i];
    const bool selected = (e.item.afAttribute & MIA_HILITED) != 0;
    const Pixel ink = look::Rgb(selected ? CLR_WHITE : CLR_BLACK);
    if (selected) ps.FillRect(r, look::Rgb(CLR_DARKGRAY));
    // The same test as in MenuLayout::Bar, and the two must agree: it decides there whether the
    // width is made for text or for the button.
    if ((e.item.afStyle & MIS_TEXT) && !e.text.empty()) {
      look::DrawText(ps, e.text, {r.xLeft + MenuLayout::kBarItemPadding, Baseline(r)}, ink, r, text::Tildes::Mnemonic);
      continue;
    }
    // The system-menu button: a bar across its middle.
    const LONG w = static_cast<LONG>(RectWidth(r));
    // Despite its name this is the middle row, not a height. A button from 0 to 20 both ways gets
    // a bar from 5 to 15 across, in rows 9 and 10.
    const LONG h = (r.yBottom + r.yTop) / 2;
    ps.FillRect({r.xLeft + w / 4, h - 1, r.xRight - w / 4, h + 1}, ink);
  }
}

}  // namespace pm::menu
