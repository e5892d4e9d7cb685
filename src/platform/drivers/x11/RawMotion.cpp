#include "drivers/x11/RawMotion.h"

#include <X11/extensions/XInput2.h>

#include <array>

namespace pm::x11 {

RawMotion::RawMotion(XConnection &x) {
  Display *d = x.Get();
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return;
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(d, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) return;
  std::array<unsigned char, (XI_LASTEVENT >> 3) + 1> bits{};
  bits[XI_RawMotion >> 3] = static_cast<unsigned char>(bits[XI_RawMotion >> 3] | 1u << (XI_RawMotion & 7));
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
  XISelectEvents(d, x.Root(), &mask, 1);
  m_opcode = opcode;
}

bool RawMotion::Is(const XEvent &e) const {
  return m_opcode != 0 && e.type == GenericEvent && e.xcookie.extension == m_opcode && e.xcookie.evtype == XI_RawMotion;
}

}  // namespace pm::x11
