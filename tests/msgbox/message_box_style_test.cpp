// SPDX-License-Identifier: MIT
// What each style word asks of a message box, and where its parts go.
#include <gtest/gtest.h>

#include <string>

#include "core/msgbox/MessageBoxLayout.h"
#include "core/msgbox/MessageBoxStyle.h"
#include "gfx/Rect.h"

namespace pm::msgbox {
namespace {

// Reduces the buttons to their ids in order, which lets a whole row be compared with one list.
std::vector<USHORT> Ids(const MessageBoxStyle &s) {
  std::vector<USHORT> out;
  for (const Button &b : s.buttons) out.push_back(b.id);
  return out;
}

TEST(MessageBoxStyle, ButtonsDefaultAndCancelOfEachStyle) {
  struct Case {
    USHORT style;
    std::vector<USHORT> ids;
    std::size_t def;
    std::optional<std::size_t> cancel;
  };
  // The default and cancel buttons are indexes into the row, not ids. Cancel is empty unless the
  // row has a Cancel button, so Yes/No has none. The two may coincide: with MB_DEFBUTTON3 on
  // Yes/No/Cancel both are 2, and in a lone Cancel both are 0.
  const Case cases[] = {
      {MB_OK, {MBID_OK}, 0, std::nullopt},
      {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}, 0, 1},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, 0, 1},
      {MB_ABORTRETRYIGNORE, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, 0, std::nullopt},
      {MB_YESNO, {MBID_YES, MBID_NO}, 0, std::nullopt},
      {MB_YESNOCANCEL, {MBID_YES, MBID_NO, MBID_CANCEL}, 0, 2},
      {MB_CANCEL, {MBID_CANCEL}, 0, 0},
      {MB_ENTER, {MBID_ENTER}, 0, std::nullopt},
      {MB_ENTERCANCEL, {MBID_ENTER, MBID_CANCEL}, 0, 1},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {MBID_YES, MBID_NO, MBID_CANCEL}, 1, 2},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {MBID_YES, MBID_NO, MBID_CANCEL}, 2, 2},
      {MB_OK | MB_DEFBUTTON3, {MBID_OK}, 0, std::nullopt},  // beyond the last: the first
      {MB_CANCEL | MB_ICONHAND | MB_MOVEABLE | MB_SYSTEMMODAL, {MBID_CANCEL}, 0, 0},
  };
  for (const Case &c : cases) {
    const auto s = StyleFromFlags(c.style);
    // An unknown style gives an empty optional, so this must stop the test before the result is
    // dereferenced below.
    ASSERT_TRUE(s) << std::hex << c.style;
    EXPECT_EQ(Ids(*s), c.ids) << std::hex << c.style;
    EXPECT_EQ(s->defaultButton, c.def) << std::hex << c.style;
    EXPECT_EQ(s->cancelButton, c.cancel) << std::hex << c.style;
  }
}

TEST(MessageBoxStyle, IconsAndStylesThePlatformLacks) {
  const std::pair<USHORT, Icon> icons[] = {
      {MB_NOICON, Icon::None},           {MB_ICONQUESTION, Icon::Question}, {MB_ICONEXCLAMATION, Icon::Exclamation},
      {MB_ICONASTERISK, Icon::Asterisk}, {MB_ICONHAND, Icon::Hand},
  };
  for (const auto &[bits, icon] : icons) {
    // The | promotes its operands to int, hence the cast back to the width of a style word.
    const auto s = StyleFromFlags(static_cast<USHORT>(MB_OK | bits));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->icon, icon) << std::hex << bits;
  }
  // The first two have a low digit that matches no set of buttons, the last two a second digit
  // that matches no icon. Such a word is refused as a whole instead of falling back to OK or to no
  // icon.
  for (USHORT bad : {USHORT{0x0009}, USHORT{0x000F}, USHORT{0x0050}, USHORT{0x00F0}}) {
    EXPECT_FALSE(StyleFromFlags(bad)) << std::hex << bad;
  }
}

class MessageBoxLayoutTest : public ::testing::Test {
 protected:
  // The style is dereferenced unchecked, so callers may pass only words that StyleFromFlags
  // accepts.
  MessageBoxLayout Lay(std::string_view text, USHORT style, LONG screenCx = 320, LONG screenCy = 240) {
    return MessageBoxLayout::Compute(text::SystemFont(), text, "Whoops!", *StyleFromFlags(style), 18, screenCx,
                                     screenCy);
  }
  // Coordinates start at the lower left corner of the box and y grows upward, so yTop is held
  // against the height. A part may touch an edge but not cross it.
  static void ExpectInside(const RECTL &part, const MessageBoxLayout &l, const char *what) {
    EXPECT_GE(part.xLeft, 0) << what;
    EXPECT_GE(part.yBottom, 0) << what;
    EXPECT_LE(part.xRight, l.cx) << what;
    EXPECT_LE(part.yTop, l.cy) << what;
  }
};

TEST_F(MessageBoxLayoutTest, PartsFitInsideTheBoxAndButtonsDoNotOverlap) {
  for (USHORT style : {USHORT{MB_CANCEL | MB_ICONHAND}, USHORT{MB_OK}, USHORT{MB_YESNOCANCEL | MB_ICONQUESTION},
                       USHORT{MB_ABORTRETRYIGNORE}}) {
    const MessageBoxLayout l = Lay("ZOOMLET is already running.", style);
    ExpectInside(l.caption, l, "caption");
    ExpectInside(l.textClip, l, "text");
    if (l.icon) {
      ExpectInside(*l.icon, l, "icon");
      EXPECT_FALSE(RectIntersects(*l.icon, l.textClip)) << "icon beside the text";
    }
    ASSERT_EQ(l.buttons.size(), StyleFromFlags(style)->buttons.size());
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
      ExpectInside(l.buttons[i], l, "button");
      EXPECT_FALSE(RectIntersects(l.buttons[i], l.textClip));
      // Buttons run from left to right with a real gap: the comparison is strict, so even touching
      // edges fail.
      if (i > 0) {
        EXPECT_GT(l.buttons[i].xLeft, l.buttons[i - 1].xRight);
      }
      // The middle of each drawn button must hit that same button, which ties the click test to
      // the rectangles used for painting.
      const POINTL middle{(l.buttons[i].xLeft + l.buttons[i].xRight) / 2,
                          (l.buttons[i].yBottom + l.buttons[i].yTop) / 2};
      EXPECT_EQ(l.ButtonAt(middle), i);
    }
    EXPECT_FALSE(l.ButtonAt({0, 0})) << "the border is no button";
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.caption.yTop, l.cy - MessageBoxLayout::kBorder);
  }
}

TEST_F(MessageBoxLayoutTest, AHugeTextStaysOnTheScreenAndIsCut) {
  // A single word with no place to break, and below it 25000 characters with a break after every
  // word: the text has to be split inside a word as well as between words, and in both cases the
  // lines beyond the screen's height are dropped.
  std::string huge(200000, 'w');
  std::string words;
  for (int i = 0; i < 5000; ++i) words += "word ";
  for (const std::string *text : {&huge, &words}) {
    const MessageBoxLayout l = Lay(*text, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_LE(l.cx, 320);
    EXPECT_LE(l.cy, 240);
    EXPECT_GT(l.lines.size(), 1u);
    EXPECT_LT(l.lines.size(), 20u);
    // y grows upward, so each further line lowers the baseline by one line height; with n lines
    // the last is n - 1 heights under the first. The 3 pixels below it must still be inside the
    // clip.
    const LONG lastBaseline = l.firstBaseline.y - static_cast<LONG>(l.lines.size() - 1) * l.lineHeight;
    EXPECT_GE(lastBaseline - 3, l.textClip.yBottom) << "the last line shown is whole";
  }
}

TEST_F(MessageBoxLayoutTest, AnEmptyTextStillHasItsButtons) {
  // With no lines the box must still be taller than 18 plus a button, so an empty text cannot
  // squeeze the buttons out.
  const MessageBoxLayout l = Lay("", MB_YESNO);
  EXPECT_TRUE(l.lines.empty());
  EXPECT_EQ(l.buttons.size(), 2u);
  EXPECT_GT(l.cy, 18 + MessageBoxLayout::kButtonHeight);
}

}  // namespace
}  // namespace pm::msgbox
