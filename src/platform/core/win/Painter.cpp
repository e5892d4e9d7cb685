// SPDX-License-Identifier: MIT
#include "core/win/Painter.h"

#include <algorithm>
#include <cstdint>

#include "gfx/Raster.h"
#include "gfx/Rect.h"
#include "pmgpi.h"
#include "pmwin.h"

namespace pm {

namespace {

// Tracks what each window has to repaint and hands out presentation spaces that draw on the
// surface of its top-level. Invalidate and Validate edit the update regions, NextToPaint finds a
// window that still has one, and BeginPaint turns that region into the clip and empties it;
// EndPaint and ReleasePS present what the clip bounds. One batch for all spaces may hold back a
// stretch, so DrawHeld has to run before pixels are copied or presented and before a space is
// reused. Resolve checks that a held space still fits its window and surface.
RECTL Offset(const RECTL &r, POINTL by) { return {r.xLeft + by.x, r.yBottom + by.y, r.xRight + by.x, r.yTop + by.y}; }

bool ClipsChildren(const Window &w) { return w.HasStyle(WS_CLIPCHILDREN) || (w.Class().style & CS_CLIPCHILDREN) != 0; }

}  // namespace

Painter::Painter(WindowTree &tree, DisplayDriver &driver, LiveView &live)
    : m_tree(tree), m_driver(driver), m_live(live), m_screenCopy(driver.PixelMemory()) {
  m_spare.reserve(8);
}

void Painter::Invalidate(Window &w, const RECTL *rect, bool includeChildren) {
  if (!m_tree.IsShowing(w)) return;
  const RECTL r = rect ? RectIntersection(*rect, w.Bounds()) : w.Bounds();
  if (RectEmpty(r)) return;
  // Invalidating what is already invalid is the common case (every pointer
  // move repaints a live view) and must not rebuild the region.
  const auto covers = [&](const RECTL &have) { return RectsEqual(RectIntersection(have, r), r); };
  // Only a single rectangle that covers `r` counts. Where several cover it together, the union
  // still runs and leaves the region's area as it was.
  if (std::none_of(w.Update().begin(), w.Update().end(), covers)) w.Update().Union(r);
  if (!includeChildren) return;
  for (Window *c : w.Children()) {
    // Into the child's own coordinates: an area from x 10 to 50 over a child that spans 30 to 70
    // meets it at 30 to 50, which is 0 to 20 in the child.
    const RECTL local = Offset(RectIntersection(r, c->RectInParent()), {-c->X(), -c->Y()});
    if (!RectEmpty(local)) Invalidate(*c, &local, true);
  }
}

void Painter::Validate(Window &w, const RECTL *rect, bool includeChildren) {
  if (rect) {
    w.Update().Subtract(*rect);
  } else {
    w.Update().Clear();
  }
  if (!includeChildren) return;
  for (Window *c : w.Children()) {
    if (!rect) {
      Validate(*c, nullptr, true);
      continue;
    }
    const RECTL local = Offset(RectIntersection(*rect, c->RectInParent()), {-c->X(), -c->Y()});
    if (!RectEmpty(local)) Validate(*c, &local, true);
  }
}

// Depth first, a parent ahead of its children, so that they draw over what it painted. A hidden
// window is skipped together with everything in it.
Window *Painter::FirstToPaint(Window &parent) {
  for (Window *c : parent.Children()) {
    if (!c->HasStyle(WS_VISIBLE)) continue;
    if (!c->Update().Empty()) return c;
    // A minimized window can need paint itself, but its children do not show in the icon.
    if (c->HasStyle(WS_MINIMIZED)) continue;
    if (Window *inner = FirstToPaint(*c)) return inner;
  }
  return nullptr;
}

Window *Painter::NextToPaint() { return FirstToPaint(m_tree.Desktop()); }

// `out` comes in as an area in surface coordinates, already offset by the caller, and is only ever
// cut down here.
void Painter::ClipToVisible(const Window &w, Region &out) const {
  // Each ancestor up to the top-level cuts the window down to its own area.
  POINTL origin = m_tree.SurfaceOrigin(w);
  out.Intersect(Offset(w.Bounds(), origin));
  if (!m_tree.IsTopLevel(w)) {
    for (const Window *a = w.Parent(); a; a = a->Parent()) {
      out.Intersect(Offset(a->Bounds(), m_tree.SurfaceOrigin(*a)));
      if (m_tree.IsTopLevel(*a)) break;
    }
  }
  // The children of a minimized window do not show, so they take nothing out of its clip.
  if (!ClipsChildren(w) || w.HasStyle(WS_MINIMIZED)) return;
  for (const Window *c : w.Children()) {
    if (c->HasStyle(WS_VISIBLE)) out.Subtract(Offset(c->RectInParent(), origin));
  }
}

HPS Painter::Allocate(PsRecord::Kind kind, HWND hwnd) {
  // A spare record still carries its last use. Kind, window, color and position are reset here;
  // target, origin, clip and band stay stale until the caller aims the space.
  return m_spaces.Add([&](ULONG) {
    std::unique_ptr<PsRecord> rec;
    if (m_spare.empty()) {
      rec = std::make_unique<PsRecord>();
    } else {
      rec = std::move(m_spare.back());
      m_spare.pop_back();
    }
    rec->kind = kind;
    rec->hwnd = hwnd;
    rec->lentToPaint = false;
    rec->ps.SetColor(CLR_DEFAULT);
    rec->ps.Move({0, 0});
    return rec;
  });
}

void Painter::Recycle(HPS hps) {
  // A held stretch may belong to this space, so it is drawn before the record can be handed to
  // another window.
  DrawHeld();
  if (auto rec = m_spaces.Remove(hps)) m_spare.push_back(std::move(rec));
}

void Painter::AimAt(PsRecord &rec, Window &w) {
  Window *top = m_tree.TopLevelOf(w);
  Surface *target = top && top->Surface() ? &top->Surface()->Pixels() : nullptr;
  if (target) m_driver.WillDraw(top->Surface()->Id());
  // Setting the same target again would rebuild the clip for nothing.
  if (rec.ps.Target() != target) rec.ps.SetTarget(target);
  rec.ps.SetOrigin(m_tree.SurfaceOrigin(w));
  // Remembered so that Resolve can tell when the surface's origin has moved since.
  rec.band = target ? top->Surface()->Origin() : POINTL{0, 0};
}

void Painter::ClipToUpdate(PsRecord &rec, Window &w, RECTL *paintBounds) {
  if (paintBounds) *paintBounds = w.Update().Bounds();
  const POINTL origin = m_tree.SurfaceOrigin(w);
  // A reference, not a copy: the update region itself is moved to surface coordinates and cut
  // down. The paint bounds are therefore taken before this, while it is still in window
  // coordinates.
  Region &clip = w.Update();
  clip.Offset(origin.x, origin.y);
  if (!m_tree.IsShowing(w)) clip.Clear();
  ClipToVisible(w, clip);
  rec.ps.SetClip(clip);
  // Emptied as painting starts, not in EndPaint, so that whatever is invalidated during the paint
  // stays due for the next one.
  w.Update().Clear();
}

HPS Painter::BeginPaint(Window &w, HPS hps, RECTL *paintBounds) {
  if (hps != 0) {
    PsRecord *own = Resolve(hps);
    // A space passed in must come from GetPS for this same window and not be in a paint already.
    // Otherwise the result is 0 and the update region is left as it was.
    if (!own || own->kind != PsRecord::Kind::Window || own->hwnd != w.Handle() || own->lentToPaint) return 0;
    own->lentToPaint = true;
    ClipToUpdate(*own, w, paintBounds);
    return hps;
  }
  hps = Allocate(PsRecord::Kind::Paint, w.Handle());
  PsRecord *rec = m_spaces.Find(hps);
  if (!rec) return 0;
  AimAt(*rec, w);
  ClipToUpdate(*rec, w, paintBounds);
  return hps;
}

bool Painter::EndPaint(HPS hps) {
  PsRecord *rec = m_spaces.Find(hps);
  if (!rec) return false;
  if (rec->lentToPaint) {
    // Before the clip is widened below, because Present sends the bounds of the clip.
    if (Resolve(hps)) Present(*rec);
    rec->lentToPaint = false;
    // Back to drawing on the whole window.
    if (Window *w = m_tree.Find(rec->hwnd)) {
      Region clip(w->Bounds());
      clip.Offset(rec->ps.Origin().x, rec->ps.Origin().y);
      if (!m_tree.IsShowing(*w)) clip.Clear();
      ClipToVisible(*w, clip);
      rec->ps.SetClip(clip);
    }
    return true;
  }
  if (rec->kind != PsRecord::Kind::Paint) return false;
  if (Resolve(hps)) Present(*rec);
  Recycle(hps);
  return true;
}

HPS Painter::GetPS(Window &w) {
  const HPS hps = Allocate(PsRecord::Kind::Window, w.Handle());
  PsRecord *rec = m_spaces.Find(hps);
  if (!rec) return 0;
  AimAt(*rec, w);
  const POINTL origin = rec->ps.Origin();
  Region clip(w.Bounds());
  clip.Offset(origin.x, origin.y);
  if (!m_tree.IsShowing(w)) clip.Clear();
  ClipToVisible(w, clip);
  rec->ps.SetClip(clip);
  return hps;
}

HPS Painter::GetScreenPS() {
  const HPS hps = Allocate(PsRecord::Kind::Screen, 0);
  // A reused record may still point at the surface of the window it last served, while a screen
  // space has no target.
  if (PsRecord *rec = m_spaces.Find(hps); rec && rec->ps.Target()) rec->ps.SetTarget(nullptr);
  return hps;
}

bool Painter::ReleasePS(HPS hps) {
  PsRecord *rec = m_spaces.Find(hps);
  // A space from BeginPaint, or one lent to it, ends through EndPaint and is refused here.
  if (!rec || rec->kind == PsRecord::Kind::Paint || rec->lentToPaint) return false;
  if (rec->kind == PsRecord::Kind::Window && Resolve(hps)) Present(*rec);
  Recycle(hps);
  return true;
}

PsRecord *Painter::Resolve(HPS hps) {
  PsRecord *rec = m_spaces.Find(hps);
  if (!rec || rec->kind == PsRecord::Kind::Screen) return rec;
  Window *w = m_tree.Find(rec->hwnd);
  if (!w) return nullptr;
  Window *top = m_tree.TopLevelOf(*w);
  const Surface *target = top && top->Surface() ? &top->Surface()->Pixels() : nullptr;
  // The top-level has gained, lost or replaced its surface since the space was aimed, so the space
  // can no longer draw.
  if (target != rec->ps.Target()) return nullptr;
  if (target) {
    // A space held while the band of its top-level moved follows the window.
    const POINTL band = top->Surface()->Origin();
    if (band.x != rec->band.x || band.y != rec->band.y) {
      const POINTL o = rec->ps.Origin();
      Region clip = rec->ps.Clip();
      // Clip and origin move together, against the band: when the band's x goes from 0 to 64, a
      // window at surface x 100 is now at 36.
      clip.Offset(rec->band.x - band.x, rec->band.y - band.y);
      rec->ps.SetOrigin({o.x + rec->band.x - band.x, o.y + rec->band.y - band.y});
      rec->ps.SetClip(clip);
      rec->band = band;
    }
  }
  return rec;
}

void Painter::Present(PsRecord &rec) {
  DrawHeld();
  Window *w = m_tree.Find(rec.hwnd);
  Window *top = w ? m_tree.TopLevelOf(*w) : nullptr;
  if (!top || !top->Surface() || rec.ps.Clip().Empty()) return;
  m_driver.Present(top->Surface()->Id(), top->Surface()->Pixels(), rec.ps.Clip().Bounds());
}

bool Painter::Line(PsRecord &rec, POINTL to) {
  // A line on the space whose stretch is held may join the batch. Any other line waits until the
  // stretch is drawn, or the stretch would later paint over it.
  if (m_batch.Holds(rec.ps) && m_batch.TakeLine(to)) return true;
  DrawHeld();
  return rec.ps.Line(to);
}

bool Painter::Stretch(PsRecord &target, const Surface &src, const RECTL &srcRect, const RECTL &dstRect) {
  const bool within = raster::WithinCoordinateLimit({dstRect.xLeft, dstRect.yBottom}) &&
                      raster::WithinCoordinateLimit({dstRect.xRight, dstRect.yTop});
  // These cases are drawn at once. The order still holds, as BitBlt has already drawn what was
  // held.
  if (&src == target.ps.Target() || RectEmpty(dstRect) || !within) return target.ps.StretchFrom(src, srcRect, dstRect);
  m_batch.Hold(target.ps, src, srcRect, dstRect);
  return true;
}

bool Painter::BitBlt(PsRecord &target, PsRecord &source, LONG count, const POINTL *aptl, LONG rop) {
  // First of all, because the held stretch may still need m_screenCopy, which is overwritten
  // below, or may write pixels that this copy reads.
  DrawHeld();
  if (rop != ROP_SRCCOPY || (count != 3 && count != 4) || !target.ps.Target()) return false;
  const RECTL dst{aptl[0].x, aptl[0].y, aptl[1].x, aptl[1].y};
  // With three points the source takes the target's size: a target from x 10 to 50 and a source
  // point at 5 read 5 to 45.
  RECTL src = count == 4 ? RECTL{aptl[2].x, aptl[2].y, aptl[3].x, aptl[3].y}
                         : RECTL{aptl[2].x, aptl[2].y, static_cast<LONG>(aptl[2].x + RectWidth(dst)),
                                 static_cast<LONG>(aptl[2].y + RectHeight(dst))};
  if (RectEmpty(src)) return true;
  if (source.kind == PsRecord::Kind::Screen) {
    // Only the part on the screen is read (a block may reach any way past
    // it); the stretch reads what lies outside the copy as black.
    const RECTL screen{0, 0, m_driver.ScreenWidth(), m_driver.ScreenHeight()};
    const RECTL inside = RectIntersection(src, screen);
    POINTL at{0, 0};
    if (RectEmpty(inside)) {
      m_screenCopy.Resize(0, 0);
    } else {
      m_driver.ReadScreen(inside, m_screenCopy);
      m_live.Read(target.hwnd, inside);
      at = {inside.xLeft, inside.yBottom};
    }
    // Relative to the copy, whose corner is `at`: a source from x -20 to 80 is read from 0, so it
    // stays -20 to 80 and its first 20 columns lie outside the copy.
    const RECTL shifted{
        static_cast<LONG>(std::int64_t{src.xLeft} - at.x), static_cast<LONG>(std::int64_t{src.yBottom} - at.y),
        static_cast<LONG>(std::int64_t{src.xRight} - at.x), static_cast<LONG>(std::int64_t{src.yTop} - at.y)};
    return Stretch(target, m_screenCopy, shifted, dst);
  }
  if (!source.ps.Target()) return false;
  const POINTL o = source.ps.Origin();
  // From the source window's coordinates to those of the surface it draws on.
  src = Offset(src, o);
  return Stretch(target, *source.ps.Target(), src, dst);
}

}  // namespace pm
