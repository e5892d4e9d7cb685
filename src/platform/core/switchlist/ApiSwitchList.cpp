// SPDX-License-Identifier: MIT
// The task-list calls. A frame whose entry is visible is shown in the
// desktop's taskbar, where the display has one.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/switchlist/SwitchList.h"
#include "core/win/Api.h"

using pm::Window;
using pm::WindowSystem;

namespace {

// Builds the driver's description afresh from the current list, so it must run after the list has
// changed. It does nothing for a window that no longer exists or whose top-level window has no
// surface.
void Describe(WindowSystem &ws, HWND hwnd) {
  Window *w = ws.Tree().Find(hwnd);
  Window *top = w ? ws.Tree().TopLevelOf(*w) : nullptr;
  if (!top || !top->Surface()) return;
  pm::TopLevelInfo info;
  info.title = top->Text();
  for (const SWENTRY &e : Switches(ws).Entries()) {
    // Only entries naming the top-level window itself count; one added for a child does not. One
    // visible entry is enough, so removing one of two keeps the window listed.
    if (e.swctl.hwnd == top->Handle() && (e.swctl.uchVisibility & SWL_VISIBLE)) info.taskList = true;
  }
  ws.Driver().DescribeTopLevel(top->Surface()->Id(), info);
}

}  // namespace

extern "C" {

PMAPI HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
  return pm::api::Call(
      "WinAddSwitchEntry",
      [&](WindowSystem &ws) -> HSWITCH {
        if (!pswctl || !ws.Tree().Find(pswctl->hwnd)) return NULLHANDLE;
        const HSWITCH h = Switches(ws).Add(*pswctl);
        Describe(ws, pswctl->hwnd);
        return h;
      },
      pswctl);
}

PMAPI USHORT WinRemoveSwitchEntry(HSWITCH hsw) {
  return pm::api::Call(
      "WinRemoveSwitchEntry",
      [&](WindowSystem &ws) -> USHORT {
        HWND hwnd = NULLHANDLE;
        // The window must be noted before Remove, since the entry that names it is then gone.
        for (const SWENTRY &e : Switches(ws).Entries()) {
          if (e.hswitch == hsw) hwnd = e.swctl.hwnd;
        }
        if (!Switches(ws).Remove(hsw)) return 1;
        Describe(ws, hwnd);
        return 0;
      },
      hsw);
}

PMAPI USHORT WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, USHORT usDataLength) {
  return pm::api::Call(
      "WinQuerySwitchList",
      [&](WindowSystem &ws) -> USHORT {
        if (!ws.IsHab(hab)) return 0;
        const auto &entries = Switches(ws).Entries();
        const std::size_t head = offsetof(SWBLOCK, aswentry);
        // Also guards the subtraction below, which is unsigned and would wrap for a shorter
        // buffer.
        if (pswblk && usDataLength >= head) {
          // Only whole entries are copied: room for two and a half gives 2.
          const std::size_t fit = std::min(entries.size(), (usDataLength - head) / sizeof(SWENTRY));
          pswblk->cswentry = static_cast<USHORT>(fit);
          if (fit > 0) std::memcpy(static_cast<void *>(pswblk->aswentry), entries.data(), fit * sizeof(SWENTRY));
        }
        // The full count is returned even when fewer fit or pswblk is null, so a caller can learn
        // the size it needs.
        return static_cast<USHORT>(entries.size());
      },
      hab, pswblk, usDataLength);
}

}  // extern "C"
