// SPDX-License-Identifier: MIT
#include "core/win/WindowSystem.h"

#include <algorithm>

#include "core/win/DefaultWindowProc.h"
#include "core/win/FrameProc.h"
#include "core/win/Spy.h"

namespace pm {

// Runs the process's one window system, turning posted messages, driver events and owed paints
// into window procedure calls. NextMessage() fetches one message at a time and Dispatch() delivers
// it; Send() skips the queue, but both end in Call(). The call depth kept there holds back Stop()
// and the freeing of destroyed windows. Start() comes first, then CreateQueue(), without which
// nothing can be posted or fetched.
std::unique_ptr<WindowSystem> WindowSystem::s_current;

namespace {
// The anchor block names the thread, as on the platform: there is one.
constexpr HAB kAnchorBlock = (static_cast<ULONG>(HandleKind::AnchorBlock) << 28) | 1;
}  // namespace

HAB WindowSystem::Start(std::unique_ptr<DisplayDriver> driver) {
  if (s_current || !driver) return 0;
  s_current = std::make_unique<WindowSystem>(std::move(driver));
  s_current->m_hab = kAnchorBlock;
  return s_current->m_hab;
}

bool WindowSystem::Stop(HAB hab) {
  // Not from inside a window procedure: the system would go from under it.
  if (!s_current || !s_current->IsHab(hab) || s_current->m_callDepth > 0) return false;
  // reset() clears the pointer before it deletes the object, so Current() is already null while
  // the destructor runs.
  s_current.reset();
  return true;
}

WindowSystem::WindowSystem(std::unique_ptr<DisplayDriver> driver)
    : m_driver(std::move(driver)),
      m_desktopClass{"#desktop", DefaultWindowProc, 0, 0},
      m_tree(*m_driver, m_desktopClass),
      m_sysValues(*m_driver),
      m_live(*m_driver),
      m_painter(m_tree, *m_driver, m_live),
      m_input(m_tree, *m_driver, m_sysValues),
      m_placer(*this),
      m_lifecycle(*this),
      m_menuItems(*this) {
  // Runs inside make_unique in Start(), before s_current is assigned: Current() is still null
  // here, so the parts get the system by reference.
  AttachParts(*this);
  m_driver->SetMenuItemFinder(&m_menuItems);
}

// m_menuItems is declared after m_driver and so is destroyed before it; clearing the pointer keeps
// the driver from holding a finder that is gone.
WindowSystem::~WindowSystem() { m_driver->SetMenuItemFinder(nullptr); }

HMQ WindowSystem::CreateQueue() {
  if (m_queue) return 0;  // one thread, one queue
  // Runs from 1 to 0xFFFF and then back to 1 (0xFFFF % 0xFFFF + 1), never 0, so the handle of a
  // destroyed queue does not match the next one.
  m_queueGeneration = (m_queueGeneration % 0xFFFFu) + 1;
  m_queue.emplace((static_cast<ULONG>(HandleKind::Queue) << 28) | m_queueGeneration);
  return m_queue->Handle();
}

bool WindowSystem::DestroyQueue(HMQ hmq) {
  if (!m_queue || hmq == 0 || m_queue->Handle() != hmq) return false;
  m_queue.reset();
  // A message peeked under this queue must not turn up in the next one.
  m_pendingInput.reset();
  return true;
}

void WindowSystem::RemoveSpy(Spy *spy) { std::erase(m_spies, spy); }

void WindowSystem::Record(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool posted) {
  for (Spy *spy : m_spies) spy->Record({hwnd, msg, mp1, mp2, posted});
}

MRESULT WindowSystem::Call(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool posted) {
  Window *w = m_tree.Find(hwnd);
  if (!w || !w->Proc()) return 0;
  // Opened before the procedure runs, so `w` stays allocated even if the procedure destroys its
  // own window.
  CallScope scope(*this);
  Record(hwnd, msg, mp1, mp2, posted);
  return w->Proc()(hwnd, msg, mp1, mp2);
}

MRESULT WindowSystem::Send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return Call(hwnd, msg, mp1, mp2, false); }

MRESULT WindowSystem::Dispatch(const QMSG &qmsg) { return Call(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2, true); }

bool WindowSystem::Post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (!m_queue) return false;
  if (hwnd != 0 && !m_tree.Find(hwnd)) return false;
  m_queue->Post({hwnd, msg, mp1, mp2, static_cast<ULONG>(m_driver->NowMs()), m_driver->PointerPos()});
  return true;
}

void WindowSystem::PostQuitOnce() {
  if (m_quitPosted) return;
  // Stays false when there is no queue to post to, so a later call can still post the quit.
  m_quitPosted = Post(0, WM_QUIT, 0, 0);
}

void WindowSystem::CloseAllFrames() {
  // Handles are gathered first because a WM_CLOSE may destroy windows and change the child list;
  // Send() returns 0 for one that has gone meanwhile.
  std::vector<HWND> frames;
  for (const Window *top : m_tree.Desktop().Children()) {
    if (top->Class().style & CS_FRAME) frames.push_back(top->Handle());
  }
  for (HWND hwnd : frames) Send(hwnd, WM_CLOSE, 0, 0);
}

// A window manager moved a frame: the window takes the place, with the
// messages of any move, as if the program had asked for it.
void WindowSystem::FollowDesktopMove(const InputEvent &event) {
  Window *w = m_tree.Find(static_cast<HWND>(event.surface));
  if (!w || w->Parent() != &m_tree.Desktop()) return;
  SWP swp;
  m_placer.QueryPos(*w, swp);
  // A size the desktop gives (a tile, a floating minimum) is the window's
  // while the desktop keeps it; the program hears it as any other size.
  const bool sized = event.size.x > 0 && event.size.y > 0 && (swp.cx != event.size.x || swp.cy != event.size.y);
  if (swp.x == event.at.x && swp.y == event.at.y && !sized) return;
  // SetPos() sends messages that may destroy the window, so the handle is used from here on, not
  // `w`.
  const HWND hwnd = w->Handle();
  m_placer.SetPos(hwnd, 0, event.at.x, event.at.y, event.size.x, event.size.y,
                  static_cast<USHORT>(SWP_MOVE | (sized ? SWP_SIZE : 0)));
  if (sized) FitHeldIcon(*this, hwnd);
}

// Retry means an event was used up without yielding a message; the caller then looks at the queue
// again, since handling it may have posted something.
WindowSystem::InputStep WindowSystem::NextInput(QMSG &out, const MessageFilter &filter, bool remove) {
  if (!m_pendingInput) {
    std::optional<InputEvent> event;
    if (m_waited) {
      event = std::move(m_waited);
      // A moved-from optional still holds a value; without the reset the same event would be
      // handled again.
      m_waited.reset();
    } else {
      event = m_driver->PollEvent();
    }
    if (!event) return InputStep::None;
    if (event->kind == InputKind::ScreenChanged) {
      if (const auto hwnd = m_live.Due(event->area)) {
        if (Window *w = m_tree.Find(*hwnd)) m_painter.Invalidate(*w, nullptr, false);
      }
      return InputStep::Retry;
    }
    if (event->kind == InputKind::CloseRequest) {
      CloseAllFrames();
      return InputStep::Retry;
    }
    if (event->kind == InputKind::Moved) {
      FollowDesktopMove(*event);
      return InputStep::Retry;
    }
    if (event->kind == InputKind::Focused) {
      m_input.SetFocus(static_cast<HWND>(event->surface));
      return InputStep::Retry;
    }
    if (event->kind == InputKind::Dismissed) {
      if (m_tree.Find(static_cast<HWND>(event->surface))) Post(static_cast<HWND>(event->surface), WM_CLOSE, 0, 0);
      return InputStep::Retry;
    }
    if (event->kind == InputKind::EndOfInput) {
      m_inputEnded = true;
      PostQuitOnce();
      return InputStep::Retry;
    }
    QMSG qmsg;
    if (!m_input.Translate(*event, qmsg)) return InputStep::Retry;
    m_pendingInput = qmsg;
  }
  // A message the filter rejects stays pending, and no further event is translated until it is
  // taken or swallowed.
  if (!filter.Matches(*m_pendingInput)) return InputStep::None;
  out = *m_pendingInput;
  // Hooks run on a peek too, so a message peeked and then removed passes them twice, with
  // PM_NOREMOVE and then PM_REMOVE.
  if (m_hooks.RunInput(m_hab, out, remove ? PM_REMOVE : PM_NOREMOVE)) {
    m_pendingInput.reset();  // swallowed
    return InputStep::Retry;
  }
  if (remove) m_pendingInput.reset();
  return InputStep::Message;
}

bool WindowSystem::NextMessage(QMSG &out, const MessageFilter &filter, bool remove, bool wait) {
  for (;;) {
    // Checked every time round: a hook or a close may have destroyed it.
    if (!m_queue) return false;
    if (m_queue->Take(out, filter, remove)) return true;
    const InputStep step = NextInput(out, filter, remove);
    if (step == InputStep::Message) return true;
    if (step == InputStep::Retry) continue;
    if (Window *w = m_painter.NextToPaint()) {
      // Built afresh and stored nowhere, so `remove` has no effect: the paint is offered again for
      // as long as the painter names the window.
      QMSG paint{w->Handle(), WM_PAINT, 0, 0, static_cast<ULONG>(m_driver->NowMs()), m_driver->PointerPos()};
      if (filter.Matches(paint)) {
        out = paint;
        return true;
      }
    }
    if (m_inputEnded) {
      // Nothing will ever come: every loop that waits is told to end.
      out = {0, WM_QUIT, 0, 0, static_cast<ULONG>(m_driver->NowMs()), m_driver->PointerPos()};
      return true;
    }
    if (!wait) return false;
    // Kept rather than handled here, so the next round takes messages posted during the wait
    // before this event.
    m_waited = m_driver->WaitEvent(std::nullopt);
  }
}

void WindowSystem::PaintOutstanding() {
  std::vector<HWND> painted;
  while (Window *w = m_painter.NextToPaint()) {
    // A window that leaves its update region is not painted again.
    if (std::find(painted.begin(), painted.end(), w->Handle()) != painted.end()) return;
    // Noted before the dispatch, as the procedure may destroy the window and leave `w` unusable
    // afterwards.
    painted.push_back(w->Handle());
    Dispatch({w->Handle(), WM_PAINT, 0, 0, static_cast<ULONG>(m_driver->NowMs()), m_driver->PointerPos()});
  }
}

}  // namespace pm
