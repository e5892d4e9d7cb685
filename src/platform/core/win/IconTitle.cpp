// SPDX-License-Identifier: MIT
#include "core/win/IconTitle.h"

#include <algorithm>

#include "core/gpi/PsText.h"
#include "core/gpi/ScaledPaint.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/WindowSystem.h"
#include "pmgpi.h"

namespace pm::look {

namespace {

// Keeps a small window in step with a minimized frame. FollowFrame decides from the frame's state
// whether a title is wanted, then destroys, creates or updates it and places it below the frame.
// IconTitleProc paints from the title window's own text, so a changed frame text has to be copied
// over and invalidated. No handle is stored: IconTitleOf looks for the title among the desktop's
// children each time, by owner and class.
constexpr LONG kPadding = 2;
// As wide as an icon's slot along the bottom of the screen.
constexpr LONG kMaxWidth = 72;

MRESULT IconTitleProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  Window *w = ws ? ws->Tree().Find(hwnd) : nullptr;
  if (!w || msg != WM_PAINT) return DefaultWindowProc(hwnd, msg, mp1, mp2);
  const HPS hps = ws->Painting().BeginPaint(*w, nullptr);
  if (PsRecord *rec = ws->Painting().Resolve(hps)) {
    const LONG scale = ws->Driver().UiScale();
    // Layout is done in unscaled units and PaintScaled is given the scale, so the window's size is
    // divided first.
    const LONG cx = w->Cx() / scale;
    const LONG cy = w->Cy() / scale;
    PaintScaled(rec->ps, scale, cx, cy, [&](PresentationSpace &ps) {
      const text::Font font = text::SystemFont();
      const text::FontMetrics fm = font.Metrics();
      ps.FillRect({0, 0, cx, cy}, Rgb(CLR_WHITE));
      const LONG tw = font.TextWidth(w->Text());
      // With cx 72 and text 90 wide, centring would give -9; the text starts at 2 instead, so its
      // beginning stays in view.
      const POINTL at{std::max<LONG>(kPadding, (cx - tw) / 2), kPadding + fm.descent};
      DrawText(ps, w->Text(), at, Rgb(CLR_BLACK), {0, 0, cx, cy});
    });
  }
  ws->Painting().EndPaint(hps);
  return 0;
}

}  // namespace

HWND IconTitleOf(WindowSystem &ws, const Window &frame) {
  for (const Window *c : ws.Tree().Desktop().Children()) {
    if (c->Owner() == frame.Handle() && c->Class().name == ClassRegistry::Key(IconTitleClass())) return c->Handle();
  }
  return 0;
}

namespace {

LONG TitleHeight(WindowSystem &ws) {
  return (text::SystemFont().Metrics().height + 2 * kPadding) * ws.Driver().UiScale();
}

}  // namespace

// The gap of 1 is added after scaling, so it stays 1 at every scale.
LONG IconTitleRoom(WindowSystem &ws) { return TitleHeight(ws) + 1; }

void FollowFrame(WindowSystem &ws, Window &frame, bool going) {
  WindowTree &tree = ws.Tree();
  HWND title = IconTitleOf(ws, frame);
  const bool wanted = !going && !frame.Destroyed() && tree.IsTopLevel(frame) && frame.HasStyle(WS_MINIMIZED) &&
                      tree.IsShowing(frame) && !frame.Text().empty();
  if (!wanted) {
    if (Window *t = tree.Find(title)) ws.Lifecycle().Destroy(*t);
    return;
  }
  if (!ws.Classes().Find(IconTitleClass())) {
    ws.Classes().Register(IconTitleClass(), IconTitleProc, CS_SAVEBITS, 0, TopLevelKind::Icon);
  }
  const text::Font font = text::SystemFont();
  const LONG scale = ws.Driver().UiScale();
  // The limit applies before scaling: text 30 wide gives 34 and text 100 wide gives 72, which at
  // scale 2 become 68 and 144.
  const LONG cx = std::min(kMaxWidth, font.TextWidth(frame.Text()) + 2 * kPadding) * scale;
  const LONG cy = TitleHeight(ws);
  const LONG x = std::max<LONG>(0, frame.X() + (frame.Cx() - cx) / 2);
  // A frame at y 12 with a room of 20 would put the title at -8; it is held at 0 and then overlaps
  // the icon.
  const LONG y = std::max<LONG>(0, frame.Y() - IconTitleRoom(ws));
  if (!title) {
    // Disabled: the pointer finds what is under the title instead.
    title = ws.Lifecycle().Create(HWND_DESKTOP, IconTitleClass(), frame.Text().c_str(), WS_DISABLED, {x, y, cx, cy},
                                  frame.Handle(), HWND_TOP, 0, nullptr);
  } else if (Window *shown = tree.Find(title); shown && shown->Text() != frame.Text()) {
    shown->SetText(frame.Text());
    ws.Painting().Invalidate(*shown, nullptr, false);
  }
  Window *t = tree.Find(title);
  // Ends here when no title window could be created.
  if (!t) return;
  if (t->Surface()) {
    TopLevelInfo info;
    info.kind = TopLevelKind::Icon;
    info.title = frame.Text();
    if (frame.Surface()) info.owner = frame.Surface()->Id();
    ws.Driver().DescribeTopLevel(t->Surface()->Id(), info);
  }
  ws.Placer().SetPos(title, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
}

}  // namespace pm::look
