// SPDX-License-Identifier: MIT
// WinQueryProfileData and WinWriteProfileData, for a program of the window
// system (they need its anchor block). Every failure becomes FALSE here: no
// exception crosses into a C caller. A program seldom looks at the result,
// so a profile that cannot be written also says so on standard error, once
// until a write succeeds again: settings are not lost without a word.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "core/profile/ProfileError.h"
#include "core/profile/ProfilePath.h"
#include "core/profile/ProfileStore.h"
#include "core/win/Api.h"
#include "pmshl.h"

namespace {

using pm::profile::Bytes;
using pm::profile::IsValidName;
using pm::profile::ProfileDocument;
using pm::profile::ProfileStore;

// Whether the last write failed: its failure has been told.
struct WriteFailure {
  bool told = false;
};

// The same for reads: a profile that cannot be read makes the program start
// from its defaults, which the user should know is not what was saved.
struct ReadFailure {
  bool told = false;
};

// A relative HOME, which every path ignores: told once.
struct HomeNotice {
  bool told = false;
};

// Looked up on every call, so that the profile always follows PM_PROFILE.
ProfileStore userProfile(pm::WindowSystem &ws) {
  if (bool &told = ws.PartState<HomeNotice>().told; !told) {
    told = true;
    if (const std::string line = pm::profile::IgnoredHome(); !line.empty()) {
      std::fprintf(stderr, "zoomlet: %s\n", line.c_str());
    }
  }
  return ProfileStore(pm::profile::ProfilePath());
}

BOOL QueryProfileData(pm::WindowSystem &ws, HAB hab, PCSZ pszApp, PCSZ pszKey, PVOID pBuf, PUSHORT pcbBuf) {
  if (pcbBuf == nullptr) return FALSE;
  const USHORT capacity = *pcbBuf;
  *pcbBuf = 0;
  if (!ws.IsHab(hab) || pszApp == nullptr || pszKey == nullptr || pBuf == nullptr) return FALSE;
  try {
    const std::optional<Bytes> data = userProfile(ws).Find(pszApp, pszKey);
    ws.PartState<ReadFailure>().told = false;
    if (!data) return FALSE;
    const std::size_t count = std::min<std::size_t>(capacity, data->size());
    std::copy_n(data->begin(), count, static_cast<std::uint8_t *>(pBuf));
    *pcbBuf = static_cast<USHORT>(count);
    return TRUE;
  } catch (const pm::profile::ProfileError &e) {
    if (bool &told = ws.PartState<ReadFailure>().told; !told) {
      std::fprintf(stderr, "zoomlet: pm: profile not read: %s\n", e.what());
      told = true;
    }
    return FALSE;
  } catch (const std::bad_alloc &) {
    throw;  // the call's end: the program cannot go on
  } catch (const std::exception &) {
    return FALSE;
  }
}

BOOL WriteProfileData(pm::WindowSystem &ws, HAB hab, PCSZ pszApp, PCSZ pszKey, const VOID *pBuf, USHORT cbBuf) {
  if (!ws.IsHab(hab) || pszApp == nullptr || !IsValidName(pszApp)) return FALSE;
  if (pszKey != nullptr && !IsValidName(pszKey)) return FALSE;
  try {
    const std::string app(pszApp);
    userProfile(ws).Update([&](ProfileDocument &profile) {
      if (pszKey == nullptr) return profile.Erase(app);
      if (pBuf == nullptr) return profile.Erase(app, pszKey);
      const auto *bytes = static_cast<const std::uint8_t *>(pBuf);
      profile.Set(app, pszKey, Bytes(bytes, bytes + cbBuf));
      return true;
    });
    // Deleting what is not there leaves the profile as asked: success.
    ws.PartState<WriteFailure>().told = false;
    return TRUE;
  } catch (const pm::profile::ProfileError &e) {
    if (bool &told = ws.PartState<WriteFailure>().told; !told) {
      std::fprintf(stderr, "zoomlet: pm: profile not written: %s\n", e.what());
      told = true;
    }
    return FALSE;
  } catch (const std::bad_alloc &) {
    throw;  // the call's end: the program cannot go on
  } catch (const std::exception &) {
    return FALSE;
  }
}

}  // namespace

extern "C" {

PMAPI BOOL WinQueryProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, PVOID pBuf, PUSHORT pcbBuf) {
  return pm::api::Call(
      "WinQueryProfileData",
      [&](pm::WindowSystem &ws) { return QueryProfileData(ws, hab, pszApp, pszKey, pBuf, pcbBuf); }, hab, pszApp,
      pszKey, pBuf, pcbBuf);
}

PMAPI BOOL WinWriteProfileData(HAB hab, PCSZ pszApp, PCSZ pszKey, const VOID *pBuf, USHORT cbBuf) {
  return pm::api::Call(
      "WinWriteProfileData",
      [&](pm::WindowSystem &ws) { return WriteProfileData(ws, hab, pszApp, pszKey, pBuf, cbBuf); }, hab, pszApp, pszKey,
      pBuf, cbBuf);
}

}  // extern "C"
