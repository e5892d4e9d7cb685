// SPDX-License-Identifier: MIT
#include "core/msgbox/MessageBoxSession.h"

#include <algorithm>

#include "core/gpi/PsText.h"
#include "core/gpi/ScaledPaint.h"
#include "core/msgbox/MessageIcon.h"
#include "core/text/DisplayText.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/WindowSystem.h"
#include "gfx/Rect.h"
#include "pmgpi.h"

namespace pm::msgbox {

namespace {

// The box's window words hold one pointer to its session, written by Show. The pointer starts as
// null, so a read that fills in nothing reports no session.
MessageBoxSession *SessionOf(const Window &w) {
  MessageBoxSession *s = nullptr;
  w.ReadWords(0, &s, sizeof s);
  return s;
}

// The four strips lie inside `r`, whose right and top edges are exclusive: for a height of 50 and
// a width of 2, the top strip covers rows 48 and 49. The strips overlap at the corners, harmless
// in one colour.
void Outline(PresentationSpace &ps, const RECTL &r, LONG width, Pixel color) {
  ps.FillRect({r.xLeft, r.yBottom, r.xRight, r.yBottom + width}, color);
  ps.FillRect({r.xLeft, r.yTop - width, r.xRight, r.yTop}, color);
  ps.FillRect({r.xLeft, r.yBottom, r.xLeft + width, r.yTop}, color);
  ps.FillRect({r.xRight - width, r.yBottom, r.xRight, r.yTop}, color);
}

bool IsPointer(USHORT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

}  // namespace

// `m_current` reads the member `m_style`, because the parameter has been moved from by then. So
// `m_style` must stay declared before `m_current` in the class.
MessageBoxSession::MessageBoxSession(WindowSystem &ws, HWND owner, USHORT id, std::string text, std::string caption,
                                     MessageBoxStyle style)
    : m_ws(ws),
      m_owner(owner),
      m_id(id),
      m_text(std::move(text)),
      m_caption(std::move(caption)),
      m_style(std::move(style)),
      m_current(m_style.defaultButton) {}

MRESULT MessageBoxSession::Proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  Window *w = ws ? ws->Tree().Find(hwnd) : nullptr;
  MessageBoxSession *session = w ? SessionOf(*w) : nullptr;
  // Before its session is attached (WM_CREATE) the box is a plain window.
  if (!session) return DefaultWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_PAINT) {
    session->Paint(*w);
    return 0;
  }
  if (IsPointer(msg)) {
    // The halves go through SHORT to keep their sign: 0xFFFF is -1, a point just outside the box,
    // and not 65535.
    session->Pointer(msg, {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))});
    return MRFROMSHORT(TRUE);
  }
  if (msg == WM_CHAR) {
    session->Key(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    return MRFROMSHORT(TRUE);
  }
  // The default procedure is not called here, so closing does not destroy the window itself; Run
  // does that once its loop ends. Once a session is attached, messages not handled above are
  // simply answered with 0.
  if (msg == WM_CLOSE) session->Dismiss();
  return 0;
}

HWND MessageBoxSession::Show() {
  WindowTree &tree = m_ws.Tree();
  // The class is registered by the first box and reused by later ones. Its window words have room
  // for exactly the session pointer.
  if (!m_ws.Classes().Find(MessageBoxClass())) {
    m_ws.Classes().Register(MessageBoxClass(), &MessageBoxSession::Proc, CS_SAVEBITS, sizeof(MessageBoxSession *),
                            TopLevelKind::MessageBox);
  }
  const LONG screenCx = m_ws.Driver().ScreenWidth();
  const LONG screenCy = m_ws.Driver().ScreenHeight();
  // Laid out at scale 1, on as much of the screen as it then covers.
  m_scale = m_ws.Driver().UiScale();
  // The divisions round down, so a layout that fits the reduced screen still fits after
  // multiplying back: 1921 pixels at scale 2 give 960 to lay out on, at most 1920 on screen. The
  // lines are views into `m_text`, which must not change while the layout is in use.
  m_layout = MessageBoxLayout::Compute(text::SystemFont(), m_text, m_caption, m_style,
                                       m_ws.SysValues().TitleBarHeight(), screenCx / m_scale, screenCy / m_scale);
  const LONG cx = m_layout.cx * m_scale;
  const LONG cy = m_layout.cy * m_scale;
  // Made under the object window and only then put on the desktop, so that
  // its surface is made knowing its owner.
  const HWND hwnd = m_ws.Lifecycle().Create(HWND_OBJECT, MessageBoxClass(), m_caption.c_str(), 0, {0, 0, cx, cy},
                                            m_owner, HWND_TOP, m_id, nullptr);
  Window *box = tree.Find(hwnd);
  if (!box) return 0;
  MessageBoxSession *self = this;
  // The window now refers to this object, so the session has to outlive it. This comes before the
  // box is shown, so that its first painting finds the session.
  box->WriteWords(0, &self, sizeof self);

  RECTL over{0, 0, screenCx, screenCy};
  // The box is centred over the owner's top-level window when the owner is showing, otherwise over
  // the whole screen.
  if (const Window *owner = tree.Find(m_owner); owner && owner->Parent() && tree.IsShowing(*owner)) {
    if (const Window *top = tree.TopLevelOf(*owner)) over = top->RectInParent();
  }
  LONG x = over.xLeft + static_cast<LONG>((RectWidth(over) - cx) / 2);
  LONG y = over.yBottom + static_cast<LONG>((RectHeight(over) - cy) / 2);
  // With a 300-wide box over an owner spanning 0 to 200, x comes out as -50 and is moved to 0. The
  // inner max keeps the upper bound from falling below 0, which std::clamp requires, when the box
  // is wider than the screen.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(0, screenCx - cx));
  y = std::clamp<LONG>(y, 0, std::max<LONG>(0, screenCy - cy));
  tree.SetParent(*box, tree.Desktop());
  // The driver is told kind, title and owner before SetPos shows the box.
  if (box->Surface()) {
    TopLevelInfo info;
    info.kind = TopLevelKind::MessageBox;
    info.title = m_caption;
    const Window *owner = tree.Find(m_owner);
    const Window *ownerTop = owner ? tree.TopLevelOf(*owner) : nullptr;
    if (ownerTop && ownerTop->Surface()) info.owner = ownerTop->Surface()->Id();
    m_ws.Driver().DescribeTopLevel(box->Surface()->Id(), info);
  }
  m_ws.Placer().SetPos(hwnd, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  return tree.Find(hwnd) ? hwnd : 0;
}

// Runs a nested message loop until a result is set. If the box cannot be made, disappears, or the
// loop stops without a result, the answer is MBID_ERROR.
USHORT MessageBoxSession::Run() {
  m_box = Show();
  if (!m_box) return MBID_ERROR;
  QMSG qmsg;
  while (!m_result) {
    if (!m_ws.Tree().Find(m_box) || !m_ws.NextMessage(qmsg, MessageFilter{}, true, true)) break;
    if (qmsg.msg == WM_QUIT) {
      // The loop that waits for it is the program's.
      m_ws.Post(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    if (Blocked(qmsg)) continue;
    // Keys meant for another window are turned to the box, so the keyboard works it whichever
    // window they were addressed to.
    if (qmsg.msg == WM_CHAR && qmsg.hwnd != m_box) qmsg.hwnd = m_box;
    m_ws.Dispatch(qmsg);
  }
  // Looked up again, since the box may already have been destroyed while messages were dispatched.
  if (Window *box = m_ws.Tree().Find(m_box)) m_ws.Lifecycle().Destroy(*box);
  m_box = 0;
  return m_result.value_or(MBID_ERROR);
}

// Holds back pointer messages for windows sharing the owner's top-level window, the box being a
// top-level window of its own. Without an owner nothing is blocked, and keys are left to Run's
// redirection.
bool MessageBoxSession::Blocked(const QMSG &qmsg) const {
  if (!IsPointer(qmsg.msg)) return false;
  const WindowTree &tree = m_ws.Tree();
  const Window *target = tree.Find(qmsg.hwnd);
  const Window *owner = tree.Find(m_owner);
  if (!target || !owner || !owner->Parent()) return false;
  const Window *ownerTop = tree.TopLevelOf(*owner);
  if (!ownerTop) return target == owner;
  return tree.TopLevelOf(*target) == ownerTop;
}

void MessageBoxSession::SetCurrent(std::size_t button) {
  if (button == m_current) return;
  m_current = button;
  if (Window *box = m_ws.Tree().Find(m_box)) m_ws.Painting().Invalidate(*box, nullptr, false);
}

void MessageBoxSession::Pointer(USHORT msg, POINTL pt) {
  // The layout is in scale 1 units while `pt` is in window pixels: at scale 2, (41, 30) is tested
  // as (20, 15).
  const auto at = m_layout.ButtonAt(look::ScaleDown(pt, m_scale));
  Window *box = m_ws.Tree().Find(m_box);
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      m_pressed = at;
      if (at) SetCurrent(*at);
      // Needed even when SetCurrent has invalidated nothing, because the pressed look changes too.
      if (box) m_ws.Painting().Invalidate(*box, nullptr, false);
      return;
    case WM_BUTTON1UP: {
      const auto pressed = m_pressed;
      m_pressed.reset();
      if (box) m_ws.Painting().Invalidate(*box, nullptr, false);
      // A press that slid off its button chooses nothing.
      if (pressed && at == pressed) Choose(*at);
      return;
    }
    default:
      return;
  }
}

void MessageBoxSession::Key(USHORT flags, USHORT ch, USHORT vk) {
  if (flags & KC_KEYUP) return;
  const std::size_t n = m_style.buttons.size();
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_NEWLINE:
      case VK_ENTER:
      case VK_SPACE:
        Choose(m_current);
        return;
      case VK_ESC:
        if (m_style.cancelButton) Choose(*m_style.cancelButton);
        return;
      case VK_TAB:
      case VK_RIGHT:
      case VK_DOWN:
        // Wraps from the last button to the first. The modulo needs at least one button.
        SetCurrent((m_current + 1) % n);
        return;
      case VK_LEFT:
      case VK_UP:
        // `n` is added before subtracting because the index is unsigned: from button 0 of 3, (0 +
        // 3 - 1) % 3 gives 2.
        SetCurrent((m_current + n - 1) % n);
        return;
      default:
        break;
    }
  }
  if (!(flags & KC_CHAR) || ch == 0) return;
  char32_t key = ch;
  // Folds ASCII capitals, so that Y and y find the same button. If two labels share a mnemonic,
  // the first one wins.
  if (key >= U'A' && key <= U'Z') key = key - U'A' + U'a';
  for (std::size_t i = 0; i < n; ++i) {
    if (text::MnemonicOf(m_style.buttons[i].label) == key) {
      Choose(i);
      return;
    }
  }
}

void MessageBoxSession::Paint(Window &box) {
  Painter &painter = m_ws.Painting();
  const HPS hps = painter.BeginPaint(box, nullptr);
  if (PsRecord *rec = painter.Resolve(hps)) {
    look::PaintScaled(rec->ps, m_scale, m_layout.cx, m_layout.cy, [&](PresentationSpace &ps) { PaintAt1(ps); });
  }
  // Runs even when the handle did not resolve, so that each BeginPaint has its EndPaint.
  painter.EndPaint(hps);
}

void MessageBoxSession::PaintAt1(PresentationSpace &ps) const {
  {
    const MessageBoxLayout &l = m_layout;
    const text::Font font = text::SystemFont();
    const text::FontMetrics fm = font.Metrics();
    ps.FillRect({0, 0, l.cx, l.cy}, look::Rgb(CLR_PALEGRAY));
    Outline(ps, {0, 0, l.cx, l.cy}, MessageBoxLayout::kBorder, look::Rgb(CLR_DARKGRAY));

    ps.FillRect(l.caption, look::Rgb(CLR_DARKBLUE));
    const LONG captionWidth = font.TextWidth(m_caption);
    const LONG cxCaption = static_cast<LONG>(RectWidth(l.caption));
    // A caption of 120 in a bar of 200 starts 40 in. One of 230 would start at -15, so it starts 2
    // in instead and is cut at the right.
    const POINTL captionAt{l.caption.xLeft + std::max<LONG>(2, (cxCaption - captionWidth) / 2),
                           l.caption.yBottom + (static_cast<LONG>(RectHeight(l.caption)) - fm.height) / 2 + fm.descent};
    look::DrawText(ps, m_caption, captionAt, look::Rgb(CLR_WHITE), l.caption);

    if (l.icon) DrawMessageIcon(ps, m_style.icon, {l.icon->xLeft, l.icon->yBottom});
    POINTL pen = l.firstBaseline;
    for (std::string_view line : l.lines) {
      look::DrawText(ps, line, pen, look::Rgb(CLR_BLACK), l.textClip);
      pen.y -= l.lineHeight;
    }

    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
      const RECTL &r = l.buttons[i];
      // An empty `m_pressed` equals no index, so no button is then drawn pressed.
      const bool pressed = m_pressed == i;
      ps.FillRect(r, look::Rgb(pressed ? CLR_DARKGRAY : CLR_WHITE));
      Outline(ps, r, i == m_current ? 2 : 1, look::Rgb(CLR_BLACK));
      const char *label = m_style.buttons[i].label;
      // Measured with the same tilde mode as it is drawn with, or the label would sit off centre.
      const LONG w = font.TextWidth(label, text::Tildes::Mnemonic);
      const POINTL at{r.xLeft + (static_cast<LONG>(RectWidth(r)) - w) / 2,
                      r.yBottom + (static_cast<LONG>(RectHeight(r)) - fm.height) / 2 + fm.descent};
      look::DrawText(ps, label, at, look::Rgb(pressed ? CLR_WHITE : CLR_BLACK), r, text::Tildes::Mnemonic);
    }
  }
}

}  // namespace pm::msgbox
