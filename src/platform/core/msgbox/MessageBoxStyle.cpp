// SPDX-License-Identifier: MIT
#include "core/msgbox/MessageBoxStyle.h"

namespace pm::msgbox {

namespace {

// Turns a style word into a message box's buttons, icon, default button and Escape button.
// StyleFromFlags splits the word, and two lookups give the button set and the icon; if either
// fails there is no style at all. The order within a set matters, because defaultButton and
// cancelButton are indices into it.
constexpr Button kOk{MBID_OK, "~OK"};
constexpr Button kCancel{MBID_CANCEL, "~Cancel"};
constexpr Button kAbort{MBID_ABORT, "~Abort"};
constexpr Button kRetry{MBID_RETRY, "~Retry"};
constexpr Button kIgnore{MBID_IGNORE, "~Ignore"};
constexpr Button kYes{MBID_YES, "~Yes"};
constexpr Button kNo{MBID_NO, "~No"};
constexpr Button kEnter{MBID_ENTER, "~Enter"};

std::optional<std::vector<Button>> ButtonsOf(USHORT kind) {
  switch (kind) {
    case MB_OK:
      return std::vector<Button>{kOk};
    case MB_OKCANCEL:
      return std::vector<Button>{kOk, kCancel};
    case MB_RETRYCANCEL:
      return std::vector<Button>{kRetry, kCancel};
    case MB_ABORTRETRYIGNORE:
      return std::vector<Button>{kAbort, kRetry, kIgnore};
    case MB_YESNO:
      return std::vector<Button>{kYes, kNo};
    case MB_YESNOCANCEL:
      return std::vector<Button>{kYes, kNo, kCancel};
    case MB_CANCEL:
      return std::vector<Button>{kCancel};
    case MB_ENTER:
      return std::vector<Button>{kEnter};
    case MB_ENTERCANCEL:
      return std::vector<Button>{kEnter, kCancel};
    default:
      return std::nullopt;
  }
}

std::optional<Icon> IconOf(USHORT bits) {
  switch (bits) {
    case MB_NOICON:
      return Icon::None;
    case MB_ICONQUESTION:
      return Icon::Question;
    case MB_ICONEXCLAMATION:
      return Icon::Exclamation;
    case MB_ICONASTERISK:
      return Icon::Asterisk;
    case MB_ICONHAND:
      return Icon::Hand;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<MessageBoxStyle> StyleFromFlags(USHORT flStyle) {
  // The low four bits pick the button set and the next four the icon, so 0x0034 is looked up as
  // 0x0004 and 0x0030.
  auto buttons = ButtonsOf(flStyle & 0x000F);
  const auto icon = IconOf(flStyle & 0x00F0);
  if (!buttons || !icon) return std::nullopt;
  MessageBoxStyle out;
  out.buttons = std::move(*buttons);
  out.icon = *icon;
  // The third button is tested first, so it wins over the second.
  const std::size_t def = (flStyle & MB_DEFBUTTON3) == MB_DEFBUTTON3 ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
  // MB_OKCANCEL with MB_DEFBUTTON3 gives def 2 for two buttons, so the default falls back to 0.
  out.defaultButton = def < out.buttons.size() ? def : 0;
  for (std::size_t i = 0; i < out.buttons.size(); ++i) {
    // Stays empty for a set without Cancel, such as MB_YESNO.
    if (out.buttons[i].id == MBID_CANCEL) out.cancelButton = i;
  }
  return out;
}

}  // namespace pm::msgbox
