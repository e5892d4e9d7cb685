// SPDX-License-Identifier: MIT
// Where a menu's items go and how they are drawn: pixels of a pull-down
// painted into a surface of its own.
#include <gtest/gtest.h>

#include "core/gpi/ColorTable.h"
#include "core/gpi/PresentationSpace.h"
#include "core/menu/MenuLayout.h"
#include "core/menu/MenuModel.h"
#include "core/menu/MenuPainter.h"
#include "gfx/Surface.h"
#include "pmgpi.h"

namespace pm::menu {
namespace {

// Checks the geometry and the painting of menus without creating a window. A MenuModel filled by
// hand goes through MenuLayout, which gives the item rectangles, and then a painter draws it into
// a Surface through a presentation space. The tests judge the result by counting pixels of a
// system colour inside those rectangles, so they lean on the layout being right, which the first
// two tests check on its own.
Pixel Rgb(LONG index) { return *RgbFromColorIndex(index); }

// The numbers at the line ends are the indices the tests use. Items 0 and 5 differ in the tilde
// alone, which the mnemonic test relies on, and item 4 names 99 as its submenu though no such
// window exists.
MenuModel SampleMenu() {
  MenuModel m;
  m.Insert({MIT_END, MIS_TEXT | MIS_SYSCOMMAND, 0, 1, 0, 0}, "~Restore");              // 0
  m.Insert({MIT_END, MIS_SEPARATOR, 0, 2, 0, 0}, "");                                  // 1
  m.Insert({MIT_END, MIS_TEXT | MIS_SYSCOMMAND, MIA_CHECKED, 3, 0, 0}, "Crosshatch");  // 2
  m.Insert({MIT_END, MIS_TEXT | MIS_SYSCOMMAND, MIA_DISABLED, 4, 0, 0}, "Size");       // 3
  m.Insert({MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 5, 99, 0}, "Magnification");           // 4
  m.Insert({MIT_END, MIS_TEXT | MIS_SYSCOMMAND, 0, 6, 0, 0}, "Restore");               // 5
  return m;
}

// How many pixels of `color` a rectangle of the surface holds.
int Count(const Surface &s, const RECTL &r, Pixel color) {
  // The right and top edges are exclusive, so a rectangle from y to y + 1 covers exactly one row
  // of pixels.
  int n = 0;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    for (LONG x = r.xLeft; x < r.xRight; ++x) n += s.At(x, y) == color ? 1 : 0;
  }
  return n;
}

TEST(MenuLayout, StacksItemsFromTheTopWithoutGaps) {
  const MenuModel m = SampleMenu();
  const text::Font font = text::SystemFont();
  const MenuLayout l = MenuLayout::PullDown(m, font);
  ASSERT_EQ(l.items.size(), m.Count());
  const LONG itemHeight = font.Metrics().height + 2 * MenuLayout::kItemPadding;
  // Six items: five with text at full height and one separator, plus the border at top and bottom.
  EXPECT_EQ(l.cy, 5 * itemHeight + MenuLayout::kSeparatorHeight + 2 * MenuLayout::kBorder);
  EXPECT_EQ(l.items[0].yTop, l.cy - MenuLayout::kBorder);
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    const LONG h = l.items[i].yTop - l.items[i].yBottom;
    EXPECT_EQ(h, i == 1 ? MenuLayout::kSeparatorHeight : itemHeight) << i;
    // Y grows upwards, so the first item has the highest coordinates and the top of a later one
    // must meet the bottom of the one before.
    if (i > 0) {
      EXPECT_EQ(l.items[i].yTop, l.items[i - 1].yBottom) << i;
    }
    EXPECT_EQ(l.ItemAt({l.cx / 2, (l.items[i].yBottom + l.items[i].yTop) / 2}), i);
  }
  EXPECT_EQ(l.items.back().yBottom, MenuLayout::kBorder);
  const LONG widest = font.TextWidth("Magnification");
  // A lower bound only: the widest label must fit between the columns kept for the check mark and
  // the arrow.
  EXPECT_GE(l.cx, widest + MenuLayout::kCheckColumn + MenuLayout::kArrowColumn);
  EXPECT_FALSE(l.ItemAt({0, 0})) << "the border is no item";
}

TEST(MenuLayout, ABarPutsAButtonWithoutTextAsASquare) {
  MenuModel m;
  m.Insert({MIT_END, MIS_BITMAP | MIS_SUBMENU, 0, SC_SYSMENU, 7, 0}, "");
  m.Insert({MIT_END, MIS_TEXT, 0, 2, 0, 0}, "~File");
  // The bar is 200 wide and 18 high. The button has no text to measure, so it takes the height as
  // its width and "~File" starts at x = 18.
  const MenuLayout l = MenuLayout::Bar(m, text::SystemFont(), 200, 18);
  ASSERT_EQ(l.items.size(), 2u);
  EXPECT_EQ(l.items[0].xRight - l.items[0].xLeft, 18);
  EXPECT_EQ(l.items[1].xLeft, 18);
  EXPECT_EQ(l.ItemAt({5, 5}), 0u);
}

// Paint must run first: it fills the layout and the surface that the rectangle helpers and the
// pixel counts read.
class MenuPaint : public ::testing::Test {
 protected:
  void Paint(const MenuModel &m) {
    layout = MenuLayout::PullDown(m, text::SystemFont());
    // The fill is a colour the tests expect no painter to use, so a pixel that still has it was
    // left unpainted.
    surface = Surface(layout.cx, layout.cy, 0x123456);
    PresentationSpace ps(&surface);
    PaintPullDown(ps, m, layout);
  }
  // The check column and the text area of item `i`.
  RECTL CheckColumn(std::size_t i) const {
    const RECTL &r = layout.items[i];
    return {r.xLeft, r.yBottom, r.xLeft + MenuLayout::kCheckColumn, r.yTop};
  }
  RECTL TextArea(std::size_t i) const {
    const RECTL &r = layout.items[i];
    // Both side columns are cut off, so that a check mark or an arrow is not counted as ink of the
    // label.
    return {r.xLeft + MenuLayout::kCheckColumn, r.yBottom, r.xRight - MenuLayout::kArrowColumn, r.yTop};
  }
  MenuLayout layout;
  Surface surface;
};

TEST_F(MenuPaint, CheckMarksDisabledItemsArrowsAndTheSelection) {
  MenuModel m = SampleMenu();
  // Selecting item 5 leaves the checked, disabled and submenu items in their ordinary look for the
  // checks below.
  m.Select(5);
  Paint(m);
  EXPECT_EQ(Count(surface, surface.Bounds(), 0x123456), 0) << "every pixel painted";
  EXPECT_EQ(surface.At(0, 0), Rgb(CLR_BLACK)) << "the border";
  // The ink checks use lower bounds, so they do not depend on the exact shape of a mark or glyph.
  EXPECT_GT(Count(surface, CheckColumn(2), Rgb(CLR_BLACK)), 8) << "the check mark of Crosshatch";
  EXPECT_EQ(Count(surface, CheckColumn(0), Rgb(CLR_BLACK)), 0) << "no mark on Restore";
  EXPECT_GT(Count(surface, TextArea(3), Rgb(CLR_DARKGRAY)), 10) << "Size is greyed";
  // Together with the line above: the label is drawn in grey instead of black, not in both.
  EXPECT_EQ(Count(surface, TextArea(3), Rgb(CLR_BLACK)), 0);
  const RECTL &sub = layout.items[4];
  EXPECT_GT(Count(surface, {sub.xRight - MenuLayout::kArrowColumn, sub.yBottom, sub.xRight, sub.yTop}, Rgb(CLR_BLACK)),
            6)
      << "the submenu's arrow";
  const RECTL &sep = layout.items[1];
  EXPECT_GT(Count(surface, sep, Rgb(CLR_DARKGRAY)), 20) << "the separator's line";
  const RECTL &sel = layout.items[5];
  EXPECT_GT(Count(surface, sel, Rgb(CLR_DARKBLUE)), 100) << "the selected item's background";
  EXPECT_GT(Count(surface, TextArea(5), Rgb(CLR_WHITE)), 10) << "its text in white";
  EXPECT_EQ(Count(surface, TextArea(0), Rgb(CLR_DARKBLUE)), 0) << "nothing else is selected";
}

TEST_F(MenuPaint, TheMnemonicIsUnderlinedAndItsTildeNotDrawn) {
  // Nothing is selected here, so item 5 has black letters like item 0 and the two can be compared
  // row by row.
  Paint(SampleMenu());
  // "~Restore" (item 0) and "Restore" (item 5) draw the same letters; only
  // the first has ink in the row under the baseline, under its R.
  const auto inkRows = [&](std::size_t i) {
    std::vector<int> rows;
    const RECTL t = TextArea(i);
    for (LONG y = t.yBottom; y < t.yTop; ++y)
      rows.push_back(Count(surface, {t.xLeft, y, t.xRight, y + 1}, Rgb(CLR_BLACK)));
    return rows;
  };
  const std::vector<int> marked = inkRows(0), plain = inkRows(5);
  // The loop below indexes both lists with one counter, so their lengths must agree first.
  ASSERT_EQ(marked.size(), plain.size());
  int differing = 0, extra = 0;
  for (std::size_t y = 0; y < marked.size(); ++y) {
    if (marked[y] != plain[y]) {
      ++differing;
      // Keeps the last difference found, which is the underline's width only because exactly one
      // row may differ.
      extra = marked[y] - plain[y];
    }
  }
  EXPECT_EQ(differing, 1) << "one row more: the underline";
  EXPECT_GE(extra, 4) << "as wide as the R";
}

TEST_F(MenuPaint, TheSystemMenuButtonInvertsWhileItsMenuIsOpen) {
  MenuModel bar;
  bar.Insert({MIT_END, MIS_BITMAP | MIS_SUBMENU, 0, SC_SYSMENU, 7, 0}, "");
  const auto paint = [&](bool open) {
    // The same model serves both calls, so closing has to clear the selection explicitly; a
    // selected button is drawn as open.
    bar.Select(open ? std::optional<std::size_t>(0) : std::nullopt);
    // With a bar of 18 by 18 the square button fills the whole surface.
    const MenuLayout l = MenuLayout::Bar(bar, text::SystemFont(), 18, 18);
    Surface s(18, 18, 0x123456);
    PresentationSpace ps(&s);
    PaintBar(ps, bar, l);
    return s;
  };
  const Surface closed = paint(false), open = paint(true);
  EXPECT_EQ(closed.At(1, 1), Rgb(CLR_PALEGRAY));
  EXPECT_EQ(closed.At(9, 9), Rgb(CLR_BLACK)) << "the bar across its middle";
  EXPECT_EQ(open.At(1, 1), Rgb(CLR_DARKGRAY));
  EXPECT_EQ(open.At(9, 9), Rgb(CLR_WHITE));
  EXPECT_EQ(Count(closed, closed.Bounds(), 0x123456), 0);
}

}  // namespace
}  // namespace pm::menu
