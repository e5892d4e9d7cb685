// Start and stop: the anchor block and the message queue.
#include <cstdio>
#include <exception>

#include "core/win/Api.h"

#if __has_include("drivers/DriverFactory.h")
#include "drivers/DriverFactory.h"
#define PM_HAVE_DRIVER_FACTORY 1
#endif

using pm::WindowSystem;

extern "C" {

PMAPI HAB WinInitialize(USHORT fsOptions) {
  if (WindowSystem::Current()) return NULLHANDLE;
  HAB hab = NULLHANDLE;
#ifdef PM_HAVE_DRIVER_FACTORY
  try {
    hab = WindowSystem::Start(pm::MakeDisplayDriver());
  } catch (const std::exception &e) {
    // A display that cannot be opened says why, in one line.
    std::fprintf(stderr, "%s\n", e.what());
    return NULLHANDLE;
  }
#endif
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

}  // extern "C"
