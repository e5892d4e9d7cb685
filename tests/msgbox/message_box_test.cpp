// SPDX-License-Identifier: MIT
// WinMessageBox on the headless desktop: the answer for each button and key,
// the loop that keeps other windows going, the owner's frame that takes no
// pointer input meanwhile, and bad arguments.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime.h"
#include "core/msgbox/MessageBoxLayout.h"
#include "core/msgbox/MessageBoxStyle.h"

namespace pm::test {
namespace {

class MessageBoxTest : public RuntimeTest {
 protected:
  // Where the middle of button `index` lands on the screen for a box with
  // no owner, which is centred on the screen.
  POINTL ButtonOnScreen(const char *text, const char *caption, USHORT style, std::size_t index) {
    // Repeats the layout with the same 18 and the same 320 by 240 screen as the box itself, then
    // adds the offset of a centred box. A box 200 wide starts at x = 60, so a button from 20 to 80
    // has its middle at 110. Text, caption and style must equal those given to WinMessageBox, or
    // the point misses.
    const auto l = msgbox::MessageBoxLayout::Compute(text::SystemFont(), text, caption, *msgbox::StyleFromFlags(style),
                                                     18, 320, 240);
    const LONG x = (320 - l.cx) / 2, y = (240 - l.cy) / 2;
    const RECTL &b = l.buttons.at(index);
    return {x + (b.xLeft + b.xRight) / 2, y + (b.yBottom + b.yTop) / 2};
  }
};

TEST_F(MessageBoxTest, KeysChooseTheButtons) {
  struct Case {
    const char *name;
    USHORT style;
    std::vector<const char *> keys;
    USHORT answer;
  };
  // Each row is one run of keys, and the last key gives the answer. Moves wrap at both ends: Tab
  // twice on Yes/No goes 0, 1, 0 and answers Yes, while Left from Abort at index 0 lands on Ignore
  // at index 2. Keys with no meaning in a box, such as Escape without a Cancel button, must leave
  // it open for the next key.
  const Case cases[] = {
      {"Enter on OK", MB_OK, {"Enter"}, MBID_OK},
      {"Escape has no Cancel to choose", MB_OK, {"Escape", "Enter"}, MBID_OK},
      {"Enter chooses the default", MB_OKCANCEL, {"Enter"}, MBID_OK},
      {"Escape is Cancel", MB_OKCANCEL, {"Escape"}, MBID_CANCEL},
      {"Escape in a lone Cancel", MB_CANCEL | MB_ICONHAND, {"Escape"}, MBID_CANCEL},
      {"second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {"Enter"}, MBID_NO},
      {"third default", MB_YESNOCANCEL | MB_DEFBUTTON3, {"Enter"}, MBID_CANCEL},
      {"Tab moves on", MB_YESNO, {"Tab", "Enter"}, MBID_NO},
      {"Tab wraps", MB_YESNO, {"Tab", "Tab", "Enter"}, MBID_YES},
      {"Left goes back", MB_ABORTRETRYIGNORE, {"Left", "Enter"}, MBID_IGNORE},
      {"Right and Space", MB_RETRYCANCEL, {"Right", "Space"}, MBID_CANCEL},
      {"mnemonic", MB_ABORTRETRYIGNORE, {"i"}, MBID_IGNORE},
      {"mnemonic in capitals", MB_ABORTRETRYIGNORE, {"R"}, MBID_RETRY},
      {"a key that is no mnemonic", MB_YESNO, {"q", "n"}, MBID_NO},
      {"Enter button", MB_ENTERCANCEL, {"Enter"}, MBID_ENTER},
  };
  for (const Case &c : cases) {
    // The keys are queued first, because WinMessageBox runs its own loop and returns only once the
    // box is answered.
    for (const char *k : c.keys) input->Key(k);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Text", "Caption", 0, c.style), c.answer) << c.name;
    // An empty queue proves that the earlier keys did not already end the box; a leftover key
    // would also spoil the next case.
    EXPECT_EQ(input->Pending(), 0u) << c.name << ": every key was read";
  }
}

TEST_F(MessageBoxTest, AClickOnAButtonChoosesIt) {
  struct Case {
    USHORT style;
    std::size_t button;
    USHORT answer;
  };
  const Case cases[] = {
      {MB_OK, 0, MBID_OK},
      {MB_OKCANCEL, 1, MBID_CANCEL},
      {MB_YESNOCANCEL, 0, MBID_YES},
      {MB_YESNOCANCEL, 1, MBID_NO},
      {MB_YESNOCANCEL, 2, MBID_CANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONQUESTION, 0, MBID_ABORT},
  };
  for (const Case &c : cases) {
    const POINTL at = ButtonOnScreen("Pick one.", "Choice", c.style, c.button);
    // The click carries no position of its own, so the pointer has to be moved to the button
    // first.
    input->Move(at.x, at.y);
    input->Click();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Pick one.", "Choice", 0, c.style), c.answer)
        << std::hex << c.style << " button " << c.button;
  }
}

TEST_F(MessageBoxTest, APressThatSlidesOffItsButtonChoosesNothing) {
  const POINTL yes = ButtonOnScreen("Sure?", "Q", MB_YESNO, 0);
  const POINTL no = ButtonOnScreen("Sure?", "Q", MB_YESNO, 1);
  // Pressing on Yes and releasing on No must choose neither, as a choice needs both on the same
  // button. The box then stays up through the stray click, and the keys below give the answer.
  input->Move(yes.x, yes.y);
  input->Press();
  input->Move(no.x, no.y);
  input->Release();
  input->Move(150, 5);  // nowhere near a button
  input->Click();
  input->Key("Tab");  // the press made Yes current; Tab goes to No
  input->Key("Enter");
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Sure?", "Q", 0, MB_YESNO), MBID_NO);
}

// The other window asks for the key that ends the box only once it has
// painted, so the box can answer only if painting went on under it.
MRESULT PaintThenEnter(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// A window procedure is a plain function and cannot reach the fixture's members, so the test
// passes its input source and counts the paints through these globals.
TestInput *g_input = nullptr;
int g_paints = 0;
MRESULT PaintThenEnter(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    ++g_paints;
    g_input->Key("Enter");
  }
  // The message still gets its default handling after the key is queued, and the count of exactly
  // one in the test below shows that the paint does not come again.
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageBoxTest, OtherWindowsKeepPaintingWhileTheBoxIsUp) {
  HWND other = NULLHANDLE;
  MakeFrame(FCF_SIZEBORDER, {0, 0, 60, 60}, &other);
  // The messages left from creating the frame are cleared before the override is installed, so
  // that only the paint asked for below reaches PaintThenEnter and the count can be exactly 1.
  Drain();
  g_input = input;
  g_paints = 0;
  g_clientOverride = PaintThenEnter;
  // No key has been queued at this point. The invalid window is the one source of an Enter, so the
  // box depends on its loop passing the paint on.
  WinInvalidateRect(other, nullptr, FALSE);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Busy", "Box", 0, MB_OKCANCEL), MBID_OK);
  EXPECT_EQ(g_paints, 1);
  // The override is global and would otherwise stay in force for the client windows of later
  // tests.
  g_clientOverride = nullptr;
}

TEST_F(MessageBoxTest, TheOwnersFrameTakesNoPointerInput) {
  HWND ownerClient = NULLHANDLE, otherClient = NULLHANDLE;
  const HWND ownerFrame = MakeFrame(FCF_SIZEBORDER, {0, 160, 80, 240}, &ownerClient);
  MakeFrame(FCF_SIZEBORDER, {240, 160, 320, 240}, &otherClient);
  Drain();
  // Watching starts after Drain, so the log holds nothing from the creation of the windows.
  log->Watch(ownerFrame, "owner");
  log->Watch(ownerClient, "ownerc");
  log->Watch(otherClient, "other");
  input->Move(40, 200);  // the owner's client
  input->Click();
  input->Move(2, 200);  // the owner's border
  input->Click();
  input->Move(280, 200);  // another program's window
  input->Click();
  input->Key("Enter");
  // The owner given is the client window, yet the whole frame around it is shut off, border
  // included. Of the three clicks only the one on the other window may reach the log, as a move, a
  // press and a release, each once as posted and once in its default handling. The Enter queued
  // last closes the box.
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerClient, "Modal", "Box", 0, MB_OK), MBID_OK);
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted, 0, 0, "other"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "other"},
      {WM_BUTTON1DOWN, kPosted, 0, 0, "other"},
      {WM_BUTTON1DOWN, kDefProc, 0, 0, "other"},
      {WM_BUTTON1UP, kPosted, 0, 0, "other"},
      {WM_BUTTON1UP, kDefProc, 0, 0, "other"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "pointer input while the box is up");
}

TEST_F(MessageBoxTest, AHiddenOwnerStillGetsAVisibleBoxOnTheScreen) {
  HWND client = NULLHANDLE;
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  const HWND hidden = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "Hidden", 0, NULLHANDLE, 1, &client);
  ASSERT_NE(hidden, NULLHANDLE);
  // The premise of the test: the frame was created with style 0 and has not been shown.
  ASSERT_FALSE(WinIsWindowVisible(hidden));
  // The click is worked out for a box centred on the screen, so it hits Cancel only if the hidden
  // owner does not affect where the box goes.
  const POINTL cancel = ButtonOnScreen("ZOOMLET is already running.", "Whoops!", MB_CANCEL | MB_ICONHAND, 0);
  input->Move(cancel.x, cancel.y);
  input->Click();
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, hidden, "ZOOMLET is already running.", "Whoops!", 0, MB_CANCEL | MB_ICONHAND),
            MBID_CANCEL);
  // Putting up the box must not make its owner visible as a side effect.
  EXPECT_FALSE(WinIsWindowVisible(hidden));
}

TEST_F(MessageBoxTest, TheBoxGoesWhenAnswered) {
  // The count is taken before the box exists, so an equal count afterwards means that its
  // top-level window was destroyed and not just answered.
  const std::size_t before = driver->TopLevels().size();
  input->Key("Enter");
  ASSERT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Once", "Box", 0, MB_OK), MBID_OK);
  EXPECT_EQ(driver->TopLevels().size(), before);
}

TEST_F(MessageBoxTest, BadArgumentsAnswerError) {
  struct Case {
    const char *name;
    HWND parent;
    HWND owner;
    const char *text;
    USHORT style;
  };
  const Case cases[] = {
      {"null text", HWND_DESKTOP, NULLHANDLE, nullptr, MB_OK},
      {"owner that is no window", HWND_DESKTOP, 0x12345678, "t", MB_OK},
      {"parent that is no window", 0x12345678, NULLHANDLE, "t", MB_OK},
      {"no such buttons", HWND_DESKTOP, NULLHANDLE, "t", 0x0009},
      {"no such icon", HWND_DESKTOP, NULLHANDLE, "t", 0x0070},
  };
  for (const Case &c : cases) {
    // The key tells a refusal from an open box. A box that came up in spite of the bad argument
    // would take the Enter and answer OK, whereas with no input waiting it would give MBID_ERROR
    // as well and the case would pass for the wrong reason.
    input->Key("Enter");
    EXPECT_EQ(WinMessageBox(c.parent, c.owner, c.text, "c", 0, c.style), MBID_ERROR) << c.name;
    Drain();  // the key nobody took
  }
}

TEST_F(MessageBoxTest, ALongTextWithoutItsZeroIsReadOnlyUpToTheBound) {
  // Exactly the bound, with no zero anywhere: the sanitizer build catches
  // any read past it.
  std::vector<char> text(32767, 'x');
  input->Key("Enter");
  // The text is a bare array of 32767 characters, so its length cannot be found by looking for a
  // zero without a limit. The null caption is allowed here, unlike a null text, and the box still
  // answers OK.
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, text.data(), nullptr, 0, MB_OK), MBID_OK);
}

TEST_F(MessageBoxTest, TheProgramsLoopStillEndsWhenInputEndsUnderTheBox) {
  // No input at all: the desktop says nothing more will come.
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "t", "c", 0, MB_OK), MBID_ERROR);
  QMSG qmsg;
  // The box's own loop is the first to learn that input has ended, and it must not keep that to
  // itself: the next WinGetMsg has to return FALSE too, or a program's main loop would wait for
  // ever after the box.
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
}

// A plain TEST without the fixture, so no runtime is set up for it: the call has to report the
// error before it relies on a desktop or a message queue.
TEST(MessageBoxWithoutWindowSystem, AnswersError) {
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "t", "c", 0, MB_OK), MBID_ERROR);
}

}  // namespace
}  // namespace pm::test
