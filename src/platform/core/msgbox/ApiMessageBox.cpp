// SPDX-License-Identifier: MIT
// WinMessageBox.
#include <cstring>
#include <string>

#include "core/msgbox/MessageBoxSession.h"
#include "core/win/Api.h"

using pm::WindowSystem;

namespace {

// Longer texts are cut here, unread beyond: a text without its zero is
// read no further than this.
constexpr std::size_t kMaxText = 32767;
constexpr std::size_t kMaxCaption = 255;

std::string Bounded(PCSZ s, std::size_t max) { return std::string(s, strnlen(s, max)); }

}  // namespace

extern "C" {

PMAPI USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                           USHORT flStyle) {
  const USHORT result = pm::api::Call(
      "WinMessageBox",
      [&](WindowSystem &ws) -> USHORT {
        if (hwndParent != NULLHANDLE && !ws.Tree().Find(hwndParent)) return MBID_ERROR;
        if (hwndOwner != NULLHANDLE && !ws.Tree().Find(hwndOwner)) return MBID_ERROR;
        if (pszText == nullptr || !ws.Queue()) return MBID_ERROR;
        auto style = pm::msgbox::StyleFromFlags(flStyle);
        if (!style) return MBID_ERROR;
        const std::string caption = pszCaption ? Bounded(pszCaption, kMaxCaption) : std::string("Error");
        pm::msgbox::MessageBoxSession box(ws, hwndOwner, idWindow, Bounded(pszText, kMaxText), caption,
                                          std::move(*style));
        return box.Run();
      },
      hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle);
  // No window system, or a call that threw: still the platform's failure.
  return result == 0 ? USHORT{MBID_ERROR} : result;
}

}  // extern "C"
