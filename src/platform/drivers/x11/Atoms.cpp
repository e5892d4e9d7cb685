// SPDX-License-Identifier: MIT
#include "drivers/x11/Atoms.h"

#include <array>
#include <string>

namespace pm::x11 {

Atoms Atoms::Intern(Display *display, int screen) {
  Atoms a;
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
  struct Name {
    const char *text;
    Atom *slot;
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
      Name{"UTF8_STRING", &a.utf8String},
      Name{compositor.c_str(), &a.compositor},
  };
  std::array<char *, names.size()> texts{};
  std::array<Atom, names.size()> atoms{};
  for (std::size_t i = 0; i < names.size(); ++i) texts[i] = const_cast<char *>(names[i].text);
  XInternAtoms(display, texts.data(), static_cast<int>(texts.size()), False, atoms.data());
  for (std::size_t i = 0; i < names.size(); ++i) *names[i].slot = atoms[i];
  return a;
}

}  // namespace pm::x11
