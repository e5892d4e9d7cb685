// SPDX-License-Identifier: MIT
// The window system of one process: start here.
//
// WinInitialize creates the one WindowSystem and WinTerminate destroys it;
// every Win* and Gpi* entry point (Api*.cpp) finds it through Current(),
// checks its arguments and calls one of the parts it owns:
//
//   WindowTree     windows by handle, the desktop and object trees
//   ClassRegistry  window classes, the predefined ones included
//   WindowLifecycle  creating and destroying windows, with their messages
//   WindowPlacer   WinSetWindowPos and the messages around a change
//   Painter        update regions, WM_PAINT, presentation spaces, Present
//   InputRouter    driver input to pointer and key messages, capture,
//                  double clicks; HookChain, the input hooks
//   MessageQueue   posted messages
//   Trace          PM_TRACE, one line per API call
//   LiveView       a live view's watch on the screen (PmWatchScreenArea)
//   MenuItems      where an open menu's item is, for a display's script
//
// Messages: Send() calls a window procedure at once (nesting freely);
// NextMessage() is the loop's source, in the platform's order: posted
// messages, then input, then WM_PAINT for a window whose update region is
// not empty, and only then a wait for the driver. The frame, title bar and
// system-menu procedures (FrameProc.cpp with FrameLayout and Tracker,
// FrameControls.cpp) and the default procedure are ordinary window
// procedures built on the same calls; Chrome draws what they show.
//
// The parts built on the core (menus, message boxes, the switch list) are
// attached at start (Parts.h) and keep their state in PartState().
//
// One thread: nothing here locks.
#pragma once

#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/win/ClassRegistry.h"
#include "core/win/HookChain.h"
#include "core/win/InputRouter.h"
#include "core/win/LiveView.h"
#include "core/win/MenuItems.h"
#include "core/win/MessageQueue.h"
#include "core/win/Painter.h"
#include "core/win/Parts.h"
#include "core/win/SystemValues.h"
#include "core/win/Trace.h"
#include "core/win/WindowLifecycle.h"
#include "core/win/WindowPlacer.h"
#include "core/win/WindowTree.h"
#include "display/DisplayDriver.h"
#include "os2def.h"
#include "pmwin.h"

namespace pm {

class Spy;

class WindowSystem {
 public:
  // Creates the process's window system on `driver`; 0 when one exists or
  // there is no driver.
  static HAB Start(std::unique_ptr<DisplayDriver> driver);
  static bool Stop(HAB hab);
  static WindowSystem *Current() { return s_current.get(); }

  explicit WindowSystem(std::unique_ptr<DisplayDriver> driver);
  ~WindowSystem();
  WindowSystem(const WindowSystem &) = delete;
  WindowSystem &operator=(const WindowSystem &) = delete;

  HAB Hab() const { return m_hab; }
  // True while a window procedure or an API call runs.
  bool InCall() const { return m_callDepth > 0; }
  bool IsHab(HAB hab) const { return hab != 0 && hab == m_hab; }

  DisplayDriver &Driver() { return *m_driver; }
  ClassRegistry &Classes() { return m_classes; }
  WindowTree &Tree() { return m_tree; }
  Painter &Painting() { return m_painter; }
  InputRouter &Input() { return m_input; }
  HookChain &Hooks() { return m_hooks; }
  WindowPlacer &Placer() { return m_placer; }
  WindowLifecycle &Lifecycle() { return m_lifecycle; }
  Trace &Tracer() { return m_trace; }
  SystemMenuHooks &SystemMenu() { return m_systemMenu; }
  LiveView &Live() { return m_live; }
  const SystemValues &SysValues() const { return m_sysValues; }

  // The state a part built on the core keeps for the life of the window
  // system: one object of each type, made when first asked for.
  template <class State>
  State &PartState() {
    std::shared_ptr<void> &slot = m_partStates[std::type_index(typeid(State))];
    if (!slot) slot = std::make_shared<State>();
    return *static_cast<State *>(slot.get());
  }

  HMQ CreateQueue();
  bool DestroyQueue(HMQ hmq);
  MessageQueue *Queue() { return m_queue ? &*m_queue : nullptr; }

  // 0 for a window that is not there (or goes during the call).
  MRESULT Send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
  MRESULT Dispatch(const QMSG &qmsg);
  // hwnd 0 posts to the queue itself. False without a queue.
  bool Post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

  // The next message in the platform's order. Without `wait`, false when
  // there is none; with it, waits for the driver until there is.
  bool NextMessage(QMSG &out, const MessageFilter &filter, bool remove, bool wait);
  // The program's loop is about to end: each visible window whose paint is
  // still owed gets it, once, so what a paint records (a finished move)
  // is not lost to a quit that was posted first.
  void PaintOutstanding();

  // Every API call runs inside one; windows destroyed meanwhile are freed
  // when the outermost ends, so no code still holding one is left dangling.
  class CallScope {
   public:
    explicit CallScope(WindowSystem &ws) : m_ws(ws) { ++m_ws.m_callDepth; }
    ~CallScope() {
      if (--m_ws.m_callDepth == 0) m_ws.m_tree.Collect();
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

   private:
    WindowSystem &m_ws;
  };

  void AddSpy(Spy *spy) { m_spies.push_back(spy); }
  void RemoveSpy(Spy *spy);

 private:
  enum class InputStep { Message, Retry, None };
  InputStep NextInput(QMSG &out, const MessageFilter &filter, bool remove);
  void FollowDesktopMove(const InputEvent &event);
  MRESULT Call(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool posted);
  void CloseAllFrames();
  void PostQuitOnce();
  void Record(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool posted);

  static std::unique_ptr<WindowSystem> s_current;

  std::unique_ptr<DisplayDriver> m_driver;
  HAB m_hab = 0;
  WindowClass m_desktopClass;
  ClassRegistry m_classes;
  WindowTree m_tree;
  SystemValues m_sysValues;
  Trace m_trace;
  HookChain m_hooks;
  LiveView m_live;  // before the painter, which tells it of the screen reads
  Painter m_painter;
  InputRouter m_input;
  WindowPlacer m_placer;
  WindowLifecycle m_lifecycle;
  SystemMenuHooks m_systemMenu;
  std::unordered_map<std::type_index, std::shared_ptr<void>> m_partStates;
  MenuItems m_menuItems;
  std::optional<MessageQueue> m_queue;
  ULONG m_queueGeneration = 0;
  // One converted input message waiting, when peeked without removing.
  std::optional<QMSG> m_pendingInput;
  // An event that arrived while waiting, not yet turned into a message.
  std::optional<InputEvent> m_waited;
  bool m_inputEnded = false;
  bool m_quitPosted = false;
  int m_callDepth = 0;
  std::vector<Spy *> m_spies;
};

}  // namespace pm
