// SPDX-License-Identifier: MIT
#include "core/menu/SystemMenu.h"

#include "core/menu/MenuMessages.h"
#include "core/menu/MenuTable.h"
#include "core/win/WindowSystem.h"
#include "pmmenu.h"

namespace pm::menu {

namespace {

// Builds a frame's system menu and keeps it in step with the frame's state, using ordinary menu
// messages handed to HandleMenuMessage. BuildSystemMenu fills a new pull-down from kItems and then
// hangs it on the control; UpdateSystemMenu later changes only the disabled attribute of its items
// by id.
struct SystemItem {
  USHORT style;
  USHORT id;
  const char *text;
};

// Items appear in this order, since each is inserted at the end.
constexpr SystemItem kItems[] = {
    {MIS_TEXT | MIS_SYSCOMMAND, SC_RESTORE, "~Restore"},   {MIS_TEXT | MIS_SYSCOMMAND, SC_MOVE, "~Move"},
    {MIS_TEXT | MIS_SYSCOMMAND, SC_SIZE, "~Size"},         {MIS_TEXT | MIS_SYSCOMMAND, SC_MINIMIZE, "Mi~nimize"},
    {MIS_TEXT | MIS_SYSCOMMAND, SC_MAXIMIZE, "Ma~ximize"}, {MIS_SEPARATOR, kSystemSeparatorId, ""},
    {MIS_TEXT | MIS_SYSCOMMAND, SC_CLOSE, "~Close"},
};

void Insert(WindowSystem &ws, HWND menu, const MENUITEM &item, const char *text) {
  MRESULT ignored = 0;
  HandleMenuMessage(ws, menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text), ignored);
}

void Enable(WindowSystem &ws, HWND menu, USHORT id, bool enabled) {
  MRESULT ignored = 0;
  // The first value is the mask and the second the new bits, so only MIA_DISABLED changes.
  HandleMenuMessage(ws, menu, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE),
                    MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED), ignored);
}

Window *ChildById(const Window &parent, USHORT id) {
  for (Window *c : parent.Children()) {
    if (c->Id() == id) return c;
  }
  return nullptr;
}

}  // namespace

// The id alone is not enough, as a window elsewhere may use the same number; the parent must be of
// a frame class.
bool IsSystemMenuControl(const Window &menu) {
  const Window *parent = menu.Parent();
  return menu.Id() == FID_SYSMENU && parent && (parent->Class().style & CS_FRAME) != 0;
}

void BuildSystemMenu(WindowSystem &ws, HWND control) {
  const HWND pullDown =
      ws.Lifecycle().Create(HWND_OBJECT, WC_MENU, "", 0, {0, 0, 0, 0}, control, HWND_TOP, SC_SYSMENU, nullptr);
  // Creating the pull-down may run code that destroys the control, so it is looked up again.
  if (!pullDown || !ws.Tree().Find(control)) return;
  for (const SystemItem &s : kItems) Insert(ws, pullDown, {MIT_END, s.style, 0, s.id, 0, 0}, s.text);
  Insert(ws, control, {MIT_END, MIS_BITMAP | MIS_SUBMENU, 0, SC_SYSMENU, pullDown, 0}, nullptr);
}

void UpdateSystemMenu(WindowSystem &ws, const Window &frame, HWND pullDown) {
  if (!Menus(ws).IsMenu(pullDown)) return;
  const bool min = frame.HasStyle(WS_MINIMIZED);
  const bool max = frame.HasStyle(WS_MAXIMIZED);
  // A minimized frame gets Restore, Move and Maximize, but not Size or Minimize. Close is left as
  // it is.
  Enable(ws, pullDown, SC_RESTORE, min || max);
  Enable(ws, pullDown, SC_MOVE, !max);
  Enable(ws, pullDown, SC_SIZE, !min && !max);
  Enable(ws, pullDown, SC_MINIMIZE, !min);
  Enable(ws, pullDown, SC_MAXIMIZE, !max);
}

void OpenSystemMenu(WindowSystem &ws, const Window &frame) {
  if (const Window *control = ChildById(frame, FID_SYSMENU); control && Menus(ws).IsMenu(control->Handle())) {
    ws.Send(control->Handle(), MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
  }
}

}  // namespace pm::menu
