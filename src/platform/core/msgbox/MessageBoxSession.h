// SPDX-License-Identifier: MIT
// One message box on the screen, from WinMessageBox until it is answered.
//
// The box is a top-level window of the shell's own class. Run() shows it
// over its owner (centred on the screen when the owner is hidden) and runs
// a loop of its own: every message is dispatched as usual, so other windows
// keep painting and working, except that pointer input for the owner's
// frame is dropped and every key goes to the box. The box's procedure
// hands its paints, pointer messages and keys back to the session.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/msgbox/MessageBoxLayout.h"
#include "core/msgbox/MessageBoxStyle.h"
#include "os2def.h"
#include "pmwin.h"

namespace pm {
class PresentationSpace;
class Window;
class WindowSystem;
}  // namespace pm

namespace pm::msgbox {

// The class of message boxes: a predefined constant, so that no program
// can register over it.
inline PCSZ MessageBoxClass() { return reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xFFFF0041UL)); }

class MessageBoxSession {
 public:
  MessageBoxSession(WindowSystem &ws, HWND owner, USHORT id, std::string text, std::string caption,
                    MessageBoxStyle style);
  MessageBoxSession(const MessageBoxSession &) = delete;
  MessageBoxSession &operator=(const MessageBoxSession &) = delete;

  // The MBID_* chosen (a box the desktop closed or destroyed: its Cancel);
  // MBID_ERROR when the box could not be shown, was destroyed by the
  // program, was dismissed and has no Cancel, or the program's loop was
  // told to end meanwhile.
  USHORT Run();

  static MRESULT Proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

 private:
  HWND Show();
  void Paint(Window &box);
  void PaintAt1(PresentationSpace &ps) const;
  void Pointer(USHORT msg, POINTL pt);
  void Key(USHORT flags, USHORT ch, USHORT vk);
  bool Blocked(const QMSG &qmsg) const;
  void Choose(std::size_t button) { m_result = m_style.buttons[button].id; }
  // Closed from outside: its Cancel, or, with none, as destroyed.
  void Dismiss() {
    if (m_style.cancelButton) Choose(*m_style.cancelButton);
    else m_result = MBID_ERROR;
  }
  void SetCurrent(std::size_t button);

  WindowSystem &m_ws;
  HWND m_owner;
  USHORT m_id;
  std::string m_text;
  std::string m_caption;
  MessageBoxStyle m_style;
  MessageBoxLayout m_layout;  // at scale 1
  LONG m_scale = 1;
  HWND m_box = 0;
  std::size_t m_current = 0;  // the button Enter chooses, drawn as the default
  std::optional<std::size_t> m_pressed;
  std::optional<USHORT> m_result;
};

}  // namespace pm::msgbox
