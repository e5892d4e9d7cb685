#include "drivers/x11/KeyNames.h"

#include <X11/keysym.h>

#include <array>

namespace pm::x11 {

namespace {

struct Named {
  KeySym sym;
  const char *name;
};

constexpr std::array kNamed{
    Named{XK_Return, "Enter"},   Named{XK_KP_Enter, "Enter"}, Named{XK_Escape, "Escape"},
    Named{XK_Tab, "Tab"},        Named{XK_ISO_Left_Tab, "Tab"}, Named{XK_space, "Space"},
    Named{XK_KP_Space, "Space"}, Named{XK_Up, "Up"},          Named{XK_KP_Up, "Up"},
    Named{XK_Down, "Down"},      Named{XK_KP_Down, "Down"},   Named{XK_Left, "Left"},
    Named{XK_KP_Left, "Left"},   Named{XK_Right, "Right"},    Named{XK_KP_Right, "Right"},
    Named{XK_BackSpace, "Backspace"},
};

}  // namespace

std::string KeyName(KeySym sym, std::string_view text) {
  for (const Named &n : kNamed) {
    if (n.sym == sym) return n.name;
  }
  if (text.size() == 1 && text[0] > ' ' && text[0] < 0x7F) return std::string(text);
  return {};
}

}  // namespace pm::x11
