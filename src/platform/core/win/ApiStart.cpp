// SPDX-License-Identifier: MIT
// Start and stop: the anchor block and the message queue.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/win/Api.h"
#include "display/DriverFactory.h"
#include "pmext.h"

using pm::WindowSystem;

namespace pm::api {

// No destructor runs: each may need memory, or speak to a display that
// would then see a half-made window go.
void EndOutOfMemory(const char *call) noexcept {
  std::fprintf(stderr, "zoomlet: out of memory in %s; ending\n", call);
  std::fflush(nullptr);
  std::_Exit(3);
}

}  // namespace pm::api

extern "C" {

PMAPI HAB WinInitialize(USHORT fsOptions) {
  if (WindowSystem::Current()) return NULLHANDLE;
  HAB hab = NULLHANDLE;
  try {
    hab = WindowSystem::Start(pm::MakeDisplayDriver());
  } catch (const std::bad_alloc &) {
    pm::api::EndOutOfMemory("WinInitialize");
  } catch (const std::exception &e) {
    // A display that cannot be opened says why, in one line.
    std::fprintf(stderr, "zoomlet: %s\n", e.what());
    return NULLHANDLE;
  }
  if (WindowSystem *ws = WindowSystem::Current(); ws && ws->Tracer().On()) {
    ws->Tracer().Call("WinInitialize", hab, fsOptions);
  }
  return hab;
}

PMAPI BOOL WinTerminate(HAB hab) {
  WindowSystem *ws = WindowSystem::Current();
  if (!ws) return FALSE;
  if (!ws->Tracer().On()) return WindowSystem::Stop(hab) ? TRUE : FALSE;
  // Traced before it ends: after it there is nothing left to trace with. A
  // call that fails leaves the system, so its line can come after.
  const bool stops = ws->IsHab(hab) && !ws->InCall();
  if (stops) ws->Tracer().Call("WinTerminate", BOOL{TRUE}, hab);
  const BOOL result = WindowSystem::Stop(hab) ? TRUE : FALSE;
  if (!stops) ws->Tracer().Call("WinTerminate", result, hab);
  return result;
}

PMAPI HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg) {
  return pm::api::Call(
      "WinCreateMsgQueue",
      [&](WindowSystem &ws) -> HMQ { return ws.IsHab(hab) && cmsg >= 0 ? ws.CreateQueue() : NULLHANDLE; }, hab, cmsg);
}

PMAPI BOOL WinDestroyMsgQueue(HMQ hmq) {
  return pm::api::Call(
      "WinDestroyMsgQueue", [&](WindowSystem &ws) -> BOOL { return ws.DestroyQueue(hmq) ? TRUE : FALSE; }, hmq);
}

PMAPI ULONG PmQueryDisplayName(HAB hab, ULONG cchBuf, PCHAR pchBuf) {
  return pm::api::Call(
      "PmQueryDisplayName",
      [&](WindowSystem &ws) -> ULONG {
        if (!ws.IsHab(hab) || pchBuf == nullptr || cchBuf == 0) return 0;
        const std::string name = ws.Driver().DisplayName();
        const std::size_t cch = std::min<std::size_t>(name.size(), cchBuf - 1);
        name.copy(pchBuf, cch);
        pchBuf[cch] = '\0';
        return static_cast<ULONG>(cch);
      },
      hab, cchBuf, static_cast<const void *>(pchBuf));
}

}  // extern "C"
