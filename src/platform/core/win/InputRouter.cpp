// SPDX-License-Identifier: MIT
#include "core/win/InputRouter.h"

#include <cstdlib>

#include "display/KeyChord.h"

namespace pm {

namespace {

// Turns one display event at a time into at most one input message. Translate picks the path by
// the event's kind: pointer events go to TranslatePointer, which chooses the window and converts
// the point, and keys go to TranslateKey, which tries the system commands before it builds a
// WM_CHAR. Both paths share the capture and the focus, kept as handles and looked up in the tree
// again at each use, so a window that is gone gives way to another target. The last press is kept
// beside them to recognize a double click.
USHORT ButtonMessage(int button, int which /* 0 down, 1 up, 2 dblclk */) {
  // Each button has three messages in a row, so button 2's double click is WM_BUTTON1DOWN + 3 + 2.
  // Translate lets only buttons 1 to 3 through to here.
  const int base = WM_BUTTON1DOWN + 3 * (button - 1);
  return static_cast<USHORT>(base + which);
}

struct KeyCode {
  NamedKey key;
  USHORT vk;
  char ch;
};

// A `ch` of 0 marks a key without a character: its WM_CHAR then carries KC_VIRTUALKEY but not
// KC_CHAR.
constexpr KeyCode kKeys[] = {
    {NamedKey::Enter, VK_NEWLINE, '\r'}, {NamedKey::Escape, VK_ESC, 0x1B}, {NamedKey::Tab, VK_TAB, '\t'},
    {NamedKey::Space, VK_SPACE, ' '},    {NamedKey::Up, VK_UP, 0},         {NamedKey::Down, VK_DOWN, 0},
    {NamedKey::Left, VK_LEFT, 0},        {NamedKey::Right, VK_RIGHT, 0},   {NamedKey::Backspace, VK_BACKSPACE, 0x08},
};

}  // namespace

InputRouter::InputRouter(WindowTree &tree, DisplayDriver &driver, const SystemValues &values)
    : m_tree(tree), m_driver(driver), m_values(values) {}

void InputRouter::SetCapture(HWND hwnd) {
  if (hwnd == m_capture) return;
  m_capture = hwnd;
  m_driver.GrabPointer(hwnd != 0);
}

void InputRouter::Forget(HWND hwnd) {
  // Goes through SetCapture so that the driver's pointer grab ends too; clearing the handle alone
  // would leave the pointer grabbed.
  if (m_capture == hwnd) SetCapture(0);
  if (m_lastPress.hwnd == hwnd) m_lastPress = {};
  if (m_focus == hwnd) m_focus = 0;
}

bool InputRouter::IsDoubleClick(const InputEvent &event) const {
  // A cleared press has button 0, which Translate never lets through, so it matches no event.
  if (m_lastPress.button != event.button) return false;
  if (event.timeMs - m_lastPress.timeMs > static_cast<std::uint64_t>(m_values.Query(SV_DBLCLKTIME))) return false;
  return std::labs(long{event.pt.x} - m_lastPress.pt.x) <= m_values.Query(SV_CXDBLCLK) &&
         std::labs(long{event.pt.y} - m_lastPress.pt.y) <= m_values.Query(SV_CYDBLCLK);
}

bool InputRouter::TranslatePointer(const InputEvent &event, USHORT msg, QMSG &out) {
  Window *target = m_capture ? m_tree.Find(m_capture) : nullptr;
  // Also reached when a capture is set but its window is no longer in the tree.
  if (!target) target = &m_tree.WindowAt(event.pt);
  const POINTL origin = m_tree.ScreenOrigin(*target);
  const LONG x = event.pt.x - origin.x;
  const LONG y = event.pt.y - origin.y;
  out.hwnd = target->Handle();
  out.msg = msg;
  // While a capture holds the pointer outside its window, x and y can be negative. The cast keeps
  // the low 16 bits: -5 travels as 0xFFFB and is -5 again when read as a SHORT.
  out.mp1 = MPFROM2SHORT(static_cast<USHORT>(x), static_cast<USHORT>(y));
  out.mp2 = MPFROM2SHORT(0, KC_NONE);
  out.time = static_cast<ULONG>(event.timeMs);
  out.ptl = event.pt;
  return true;
}

bool InputRouter::Translate(const InputEvent &event, QMSG &out) {
  switch (event.kind) {
    case InputKind::PointerMove:
      return TranslatePointer(event, WM_MOUSEMOVE, out);
    case InputKind::ButtonDown: {
      if (event.button < 1 || event.button > 3) return false;
      // Judged before m_lastPress is replaced below, since it compares this press with the one
      // before.
      const bool dbl = IsDoubleClick(event);
      if (!TranslatePointer(event, ButtonMessage(event.button, dbl ? 2 : 0), out)) return false;
      if (!m_capture) SetFocus(out.hwnd);
      // A third press starts a new pair.
      m_lastPress = dbl ? Press{} : Press{event.button, event.timeMs, event.pt, out.hwnd};
      return true;
    }
    case InputKind::ButtonUp:
      if (event.button < 1 || event.button > 3) return false;
      return TranslatePointer(event, ButtonMessage(event.button, 1), out);
    case InputKind::Key:
      return TranslateKey(event, out);
    case InputKind::CloseRequest:
    case InputKind::Moved:
    case InputKind::Focused:
    case InputKind::EndOfInput:
    case InputKind::Dismissed:
    case InputKind::ScreenChanged:
      return false;
  }
  return false;
}

bool InputRouter::TranslateKey(const InputEvent &event, QMSG &out) {
  const KeyChord &chord = event.key;
  if (!IsKey(chord)) return false;
  out.time = static_cast<ULONG>(event.timeMs);
  out.ptl = event.pt;
  const bool menuKey =
      (chord.alt && chord.named == NamedKey::Space) || (chord.shift && chord.named == NamedKey::Escape);
  const bool closeKey = chord.alt && chord.named == NamedKey::F4;
  // While a live window has the capture, or with Ctrl down, these chords are no commands and go on
  // to become an ordinary WM_CHAR.
  if ((menuKey || closeKey) && !chord.ctrl && !(m_capture && m_tree.Find(m_capture))) {
    out.hwnd = FocusFrame();
    out.msg = WM_SYSCOMMAND;
    out.mp1 = MPFROMSHORT(menuKey ? SC_SYSMENU : SC_CLOSE);
    out.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return out.hwnd != 0;
  }
  USHORT vk = 0;
  char ch = chord.ch;
  for (const KeyCode &k : kKeys) {
    if (chord.named == k.key) {
      vk = k.vk;
      // The table's character replaces the chord's own, even when it is 0.
      ch = k.ch;
    }
  }
  // Function keys count from 1, so F3 gives VK_F1 + 2; 0 says the chord is none of them.
  if (const int n = FunctionKeyNumber(chord)) vk = static_cast<USHORT>(VK_F1 + n - 1);
  USHORT flags = static_cast<USHORT>((vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0));
  if (chord.alt) flags |= KC_ALT;
  if (chord.ctrl) flags |= KC_CTRL;
  if (chord.shift) flags |= KC_SHIFT;
  if (vk == 0 && ch == 0) return false;
  out.hwnd = KeyTarget();
  out.msg = WM_CHAR;
  out.mp1 = MPFROM2SHORT(flags, 1);
  // By way of unsigned char, so that a character above 0x7F is not sign-extended into the high
  // byte: 0xE9 stays 0x00E9.
  out.mp2 = MPFROM2SHORT(static_cast<USHORT>(static_cast<unsigned char>(ch)), vk);
  return out.hwnd != 0;
}

// Climbs to the top-level window and takes it if its class has CS_FRAME, else tries its owner by
// the same test. Only one step of ownership is followed, so a pop-up owned by another pop-up gives
// null.
Window *InputRouter::FrameOf(Window *w) const {
  while (w && w->Parent() && !m_tree.IsTopLevel(*w)) w = w->Parent();
  if (!w || !m_tree.IsTopLevel(*w)) return nullptr;
  if (w->Class().style & CS_FRAME) return w;
  // An icon's title, a frame's pop-up: the frame that owns it.
  Window *owner = m_tree.Find(w->Owner());
  return owner && m_tree.IsTopLevel(*owner) && (owner->Class().style & CS_FRAME) ? owner : nullptr;
}

void InputRouter::SetFocus(HWND hwnd) {
  if (Window *frame = FrameOf(m_tree.Find(hwnd))) m_focus = frame->Handle();
}

HWND InputRouter::FocusFrame() {
  if (Window *focus = m_tree.Find(m_focus); focus && m_tree.IsShowing(*focus) && !focus->HasStyle(WS_DISABLED))
    return m_focus;
  for (Window *top : m_tree.Desktop().Children()) {
    if (m_tree.IsShowing(*top) && !top->HasStyle(WS_DISABLED)) return top->Handle();
  }
  return 0;
}

HWND InputRouter::KeyTarget() {
  if (m_capture && m_tree.Find(m_capture)) return m_capture;
  Window *frame = m_tree.Find(FocusFrame());
  if (!frame) return 0;
  // An icon shows no client: the frame takes its keys.
  if (frame->HasStyle(WS_MINIMIZED)) return frame->Handle();
  for (Window *c : frame->Children()) {
    if (c->Id() == FID_CLIENT) return c->Handle();
  }
  return frame->Handle();
}

}  // namespace pm
