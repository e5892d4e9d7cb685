#include "core/win/InputRouter.h"

#include <cstdlib>

namespace pm {

namespace {

USHORT ButtonMessage(int button, int which /* 0 down, 1 up, 2 dblclk */) {
  const int base = WM_BUTTON1DOWN + 3 * (button - 1);
  return static_cast<USHORT>(base + which);
}

struct KeyCode {
  const char *name;
  USHORT vk;
  char ch;
};

constexpr KeyCode kKeys[] = {
    {"Enter", VK_NEWLINE, '\r'}, {"Escape", VK_ESC, 0x1B}, {"Tab", VK_TAB, '\t'}, {"Space", VK_SPACE, ' '},
    {"Up", VK_UP, 0},          {"Down", VK_DOWN, 0},     {"Left", VK_LEFT, 0}, {"Right", VK_RIGHT, 0},
    {"Backspace", VK_BACKSPACE, 0x08},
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
  if (m_capture == hwnd) SetCapture(0);
  if (m_lastPress.hwnd == hwnd) m_lastPress = {};
}

bool InputRouter::IsDoubleClick(const InputEvent &event) const {
  if (m_lastPress.button != event.button) return false;
  if (event.timeMs - m_lastPress.timeMs > static_cast<std::uint64_t>(m_values.Query(SV_DBLCLKTIME))) return false;
  return std::labs(long{event.pt.x} - m_lastPress.pt.x) <= m_values.Query(SV_CXDBLCLK) &&
         std::labs(long{event.pt.y} - m_lastPress.pt.y) <= m_values.Query(SV_CYDBLCLK);
}

bool InputRouter::TranslatePointer(const InputEvent &event, USHORT msg, QMSG &out) {
  Window *target = m_capture ? m_tree.Find(m_capture) : nullptr;
  if (!target) target = &m_tree.WindowAt(event.pt);
  const POINTL origin = m_tree.ScreenOrigin(*target);
  const LONG x = event.pt.x - origin.x;
  const LONG y = event.pt.y - origin.y;
  out.hwnd = target->Handle();
  out.msg = msg;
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
      const bool dbl = IsDoubleClick(event);
      if (!TranslatePointer(event, ButtonMessage(event.button, dbl ? 2 : 0), out)) return false;
      // A third press starts a new pair.
      m_lastPress = dbl ? Press{} : Press{event.button, event.timeMs, event.pt, out.hwnd};
      return true;
    }
    case InputKind::ButtonUp:
      if (event.button < 1 || event.button > 3) return false;
      return TranslatePointer(event, ButtonMessage(event.button, 1), out);
    case InputKind::Key: {
      USHORT flags = KC_CHAR;
      USHORT vk = 0;
      char ch = event.key.size() == 1 ? event.key[0] : 0;
      for (const KeyCode &k : kKeys) {
        if (event.key == k.name) {
          vk = k.vk;
          ch = k.ch;
          flags = static_cast<USHORT>(KC_VIRTUALKEY | (ch ? KC_CHAR : 0));
        }
      }
      if (vk == 0 && ch == 0) return false;
      out.hwnd = KeyTarget();
      out.msg = WM_CHAR;
      out.mp1 = MPFROM2SHORT(flags, 1);
      out.mp2 = MPFROM2SHORT(static_cast<USHORT>(static_cast<unsigned char>(ch)), vk);
      out.time = static_cast<ULONG>(event.timeMs);
      out.ptl = event.pt;
      return out.hwnd != 0;
    }
    case InputKind::CloseRequest:
    case InputKind::Moved:
    case InputKind::EndOfInput:
    case InputKind::Choose:
      return false;
  }
  return false;
}

HWND InputRouter::KeyTarget() {
  if (m_capture && m_tree.Find(m_capture)) return m_capture;
  for (Window *top : m_tree.Desktop().Children()) {
    if (!m_tree.IsShowing(*top) || top->HasStyle(WS_DISABLED)) continue;
    for (Window *c : top->Children()) {
      if (c->Id() == FID_CLIENT) return c->Handle();
    }
    return top->Handle();
  }
  return 0;
}

}  // namespace pm
