// SPDX-License-Identifier: MIT
#include "drivers/x11/Atoms.h"

#include "drivers/x11/XConnection.h"

#include <array>
#include <cstring>
#include <string>

namespace pm::x11 {

// Fills an Atoms from a table that pairs each name with the field its atom goes to. One loop sends
// every request and keeps the cookies, and a second collects the replies in the same order.
// Joining the loops would cost a round trip for each name. A further atom needs its field and a
// row in the table; the cookie array takes its size from the table.
Atoms Atoms::Intern(XConnection &x, int screen) {
  Atoms a;
  // Kept in a named local because the table holds only its c_str() pointer, which must stay valid
  // until the requests are sent. Screen 0 gives _NET_WM_CM_S0.
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
  struct Name {
    const char *text;
    // Points into the local Atoms, so the table is of use only while that object stays in place.
    xcb_atom_t *slot;
  };
  const std::array names{
      Name{"WM_PROTOCOLS", &a.wmProtocols},
      Name{"WM_DELETE_WINDOW", &a.wmDeleteWindow},
      Name{"WM_STATE", &a.wmState},
      Name{"_MOTIF_WM_HINTS", &a.motifWmHints},
      Name{"_NET_WM_NAME", &a.netWmName},
      Name{"_NET_WM_ICON", &a.netWmIcon},
      Name{"_NET_WM_STATE", &a.netWmState},
      Name{"_NET_WM_STATE_SKIP_TASKBAR", &a.netWmStateSkipTaskbar},
      Name{"_NET_WM_WINDOW_TYPE", &a.netWmWindowType},
      Name{"_NET_WM_WINDOW_TYPE_NORMAL", &a.netWmWindowTypeNormal},
      Name{"_NET_WM_WINDOW_TYPE_POPUP_MENU", &a.netWmWindowTypePopupMenu},
      Name{"_NET_WM_WINDOW_TYPE_DIALOG", &a.netWmWindowTypeDialog},
      Name{"_NET_WM_PID", &a.netWmPid},
      Name{"_NET_WM_PING", &a.netWmPing},
      Name{"_NET_WM_USER_TIME", &a.netWmUserTime},
      Name{"_NET_WM_STATE_SKIP_PAGER", &a.netWmStateSkipPager},
      Name{"_NET_WM_STATE_HIDDEN", &a.netWmStateHidden},
      Name{"_NET_WM_WINDOW_TYPE_UTILITY", &a.netWmWindowTypeUtility},
      Name{"_NET_WM_ICON_NAME", &a.netWmIconName},
      Name{"_NET_WORKAREA", &a.netWorkarea},
      Name{"_NET_CURRENT_DESKTOP", &a.netCurrentDesktop},
      Name{"_NET_WM_STRUT", &a.netWmStrut},
      Name{"_NET_WM_STRUT_PARTIAL", &a.netWmStrutPartial},
      Name{"_NET_FRAME_EXTENTS", &a.netFrameExtents},
      Name{"_NET_REQUEST_FRAME_EXTENTS", &a.netRequestFrameExtents},
      Name{"_NET_SUPPORTED", &a.netSupported},
      Name{"UTF8_STRING", &a.utf8String},
      Name{compositor.c_str(), &a.compositor},
  };
  std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The 0 is only_if_exists: the server creates a name it does not know yet instead of answering
    // with none. The length leaves out the terminating null.
    cookies[i] = xcb_intern_atom(x.Get(), 0, static_cast<std::uint16_t>(std::strlen(names[i].text)), names[i].text);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A null reply skips the write, and the field keeps its initial 0.
    if (const auto reply = x.Answer<xcb_intern_atom_reply_t>(cookies[i], xcb_intern_atom_reply))
      *names[i].slot = reply->atom;
  }
  return a;
}

}  // namespace pm::x11
