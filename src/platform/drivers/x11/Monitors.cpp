// SPDX-License-Identifier: MIT
#include "drivers/x11/Monitors.h"

#include "drivers/x11/XlibProtocol.h"
#include <X11/extensions/randrproto.h>

#include <cstring>

namespace pm::x11 {

namespace {

// More than any server has monitors: an answer past it is not read.
constexpr CARD32 kLargestAnswerWords = 1 << 16;

}  // namespace

std::vector<XRect> MonitorList::Read() {
  Display *dpy = m_display;
  if (!m_tried) {
    m_tried = true;
    int event = 0;
    int error = 0;
    if (XQueryExtension(dpy, RANDR_NAME, &m_opcode, &event, &error) &&
        !SpeaksVersion<xRRQueryVersionReq, xRRQueryVersionReply>(dpy, m_opcode, X_RRQueryVersion, 1, 5)) {
      m_opcode = 0;
    }
  }
  if (m_opcode == 0) return {};

  LockDisplay(dpy);
  xRRGetMonitorsReq *req = nullptr;
  GetReq(RRGetMonitors, req);
  req->reqType = static_cast<CARD8>(m_opcode);
  req->randrReqType = X_RRGetMonitors;
  req->window = static_cast<CARD32>(DefaultRootWindow(dpy));
  req->get_active = xTrue;
  xRRGetMonitorsReply rep{};
  std::vector<CARD32> words;
  if (_XReply(dpy, reinterpret_cast<xReply *>(&rep), 0, xFalse)) {
    if (rep.length <= kLargestAnswerWords) {
      words.resize(rep.length);
      _XRead(dpy, reinterpret_cast<char *>(words.data()), static_cast<long>(rep.length) * 4);
    } else {
      _XEatDataWords(dpy, rep.length);
    }
  }
  UnlockDisplay(dpy);
  SyncHandle();

  return MonitorsFromAnswer(words, rep.nmonitors);
}

std::vector<XRect> MonitorsFromAnswer(std::span<const std::uint32_t> words, std::uint32_t count) {
  // Each monitor's record, then its outputs' numbers.
  static_assert(sizeof(xRRMonitorInfo) == sz_xRRMonitorInfo);
  constexpr std::size_t kRecordWords = sz_xRRMonitorInfo / 4;
  std::vector<XRect> out;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < count && at + kRecordWords <= words.size(); ++i) {
    xRRMonitorInfo info{};
    std::memcpy(&info, &words[at], sizeof info);
    at += kRecordWords + info.noutput;
    const XRect r{info.x, info.y, info.width, info.height};
    if (r.Empty()) continue;
    if (info.primary) out.insert(out.begin(), r);
    else out.push_back(r);
  }
  return out;
}

}  // namespace pm::x11
