// SPDX-License-Identifier: MIT
// The lock file lives in a folder only its user can enter:
// $XDG_RUNTIME_DIR/zoomlet, else $XDG_CACHE_HOME/zoomlet, else
// ~/.cache/zoomlet, created (the cache folder too) with mode 0700 and checked to be the user's own,
// so no other user can plant or hold it. A runtime folder that is missing or
// not the user's private one passes to the next, so a single instance holds
// on a desktop without one. Its name carries the display, so instances on
// different displays do not collide.
#include "instancelock.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Paths are built in fixed buffers: the companion needs nothing of the C++
// library, so no copy of it is linked in.
#define CCHMAXLOCKPATH PATH_MAX

static int fdLock = -1;

// `pszName`'s value when it is an absolute path, else NULL: relative paths
// are not honoured, as for every XDG variable.
static PCSZ EnvFolder(PCSZ pszName) {
  const char *psz = std::getenv(pszName);
  return psz != nullptr && psz[0] == '/' ? psz : nullptr;
}

static PCSZ HomeFolder(VOID) {
  PCSZ pszHome = EnvFolder("HOME");
  if (pszHome == nullptr) {
    const passwd *ppw = getpwuid(getuid());
    if (ppw != nullptr && ppw->pw_dir != nullptr && ppw->pw_dir[0] == '/') pszHome = ppw->pw_dir;
  }
  return pszHome;
}

// Writes the formatted path into `szPath`; FALSE (ENAMETOOLONG) when it does not fit.
static BOOL FormatPath(char szPath[CCHMAXLOCKPATH], PCSZ pszFormat, PCSZ pszFirst, PCSZ pszSecond) {
  const int cch = std::snprintf(szPath, CCHMAXLOCKPATH, pszFormat, pszFirst, pszSecond);
  if (cch >= 0 && cch < CCHMAXLOCKPATH) return TRUE;
  errno = ENAMETOOLONG;
  return FALSE;
}

// Creates `pszPath` with mode 0700 when missing; TRUE when it is a real
// folder of this user that nobody else can write.
static BOOL MakePrivateFolder(PCSZ pszPath) {
  struct stat st;
  if (mkdir(pszPath, 0700) != 0 && errno != EEXIST) return FALSE;
  if (lstat(pszPath, &st) != 0) return FALSE;
  if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0) return TRUE;
  errno = EACCES;
  return FALSE;
}

// `pszBase`/zoomlet when `pszBase` is a folder of this user in which nobody
// denied by `fsDeny` may write (the runtime folder: nobody else at all).
static BOOL FolderUnder(PCSZ pszBase, mode_t fsDeny, char szFolder[CCHMAXLOCKPATH]) {
  struct stat st;
  if (pszBase == nullptr) return FALSE;
  if (stat(pszBase, &st) != 0) return FALSE;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & fsDeny) != 0) {
    errno = EACCES;
    return FALSE;
  }
  return FormatPath(szFolder, "%s%s", pszBase, "/zoomlet") && MakePrivateFolder(szFolder);
}

// The XDG rules: a cache folder named but not there yet is made, 0700.
static PCSZ MadeFolder(PCSZ pszPath) {
  if (pszPath != nullptr) mkdir(pszPath, 0700);
  return pszPath;
}

// Whether `pszPath` is `pszHome` or below it, once both are resolved.
static BOOL Inside(PCSZ pszPath, PCSZ pszHome) {
  char szPath[PATH_MAX];
  char szHome[PATH_MAX];
  if (realpath(pszPath, szPath) == nullptr || realpath(pszHome, szHome) == nullptr) return FALSE;
  const size_t cchHome = std::strlen(szHome);
  return std::strncmp(szPath, szHome, cchHome) == 0 && (szPath[cchHome] == '\0' || szPath[cchHome] == '/');
}

// A home folder (but the root) that is another user's: root with a user's
// HOME (sudo -E). Whatever it made there the user could not use, and the
// user's own Zoomlet would find its lock folder taken.
static BOOL ForeignHome(PCSZ pszHome) {
  struct stat st;
  return pszHome != nullptr && std::strcmp(pszHome, "/") != 0 && stat(pszHome, &st) == 0 && st.st_uid != geteuid();
}

static BOOL LockFolder(char szFolder[CCHMAXLOCKPATH]) {
  if (FolderUnder(EnvFolder("XDG_RUNTIME_DIR"), 077, szFolder)) return TRUE;
  PCSZ pszHome = HomeFolder();
  PCSZ pszCache = EnvFolder("XDG_CACHE_HOME");
  if (ForeignHome(pszHome)) {
    if (pszCache != nullptr && !Inside(pszCache, pszHome) && FolderUnder(pszCache, 022, szFolder)) return TRUE;
    errno = EPERM;
    return FALSE;
  }
  if (FolderUnder(MadeFolder(pszCache), 022, szFolder)) return TRUE;
  char szBase[CCHMAXLOCKPATH];
  if (pszHome == nullptr) {
    errno = ENOENT;
    return FALSE;
  }
  if (!FormatPath(szBase, "%s%s", pszHome, "/.cache")) return FALSE;
  if (mkdir(szBase, 0700) != 0 && errno != EEXIST) return FALSE;
  return FolderUnder(szBase, 022, szFolder);
}

// Display names hold ':' and may hold '/': every byte outside a plain set
// is written as %XX, so distinct displays keep distinct names.
static BOOL LockName(PCSZ pszDisplay, char szName[CCHMAXLOCKPATH]) {
  static const char szHex[] = "0123456789abcdef";
  static const char szPrefix[] = "instance-";
  static const char szSuffix[] = ".lock";
  size_t ich = sizeof szPrefix - 1;
  std::memcpy(szName, szPrefix, ich);
  for (const char *pch = pszDisplay; *pch != '\0'; pch++) {
    if (ich + 3 + sizeof szSuffix > CCHMAXLOCKPATH) {
      errno = ENAMETOOLONG;
      return FALSE;
    }
    const unsigned char uch = static_cast<unsigned char>(*pch);
    if ((uch >= 'a' && uch <= 'z') || (uch >= 'A' && uch <= 'Z') || (uch >= '0' && uch <= '9') || uch == '.' ||
        uch == '-' || uch == '_') {
      szName[ich++] = static_cast<char>(uch);
    } else {
      szName[ich++] = '%';
      szName[ich++] = szHex[uch >> 4];
      szName[ich++] = szHex[uch & 0xF];
    }
  }
  std::memcpy(szName + ich, szSuffix, sizeof szSuffix);
  return TRUE;
}

// A lock that cannot be set up at all admits the instance: refusing would
// tell the user another one runs, and keep Zoomlet from ever starting.
static BOOL AdmitUnlocked(PCSZ pszWhat) {
  std::fprintf(stderr, "zoomlet: %s: %s; not checking for another instance\n", pszWhat, std::strerror(errno));
  return TRUE;
}

BOOL AcquireInstanceLock(PCSZ pszDisplay) {
  if (fdLock >= 0) return FALSE;
  char szFolder[CCHMAXLOCKPATH];
  char szName[CCHMAXLOCKPATH];
  char szPath[CCHMAXLOCKPATH];
  if (!LockFolder(szFolder)) {
    return AdmitUnlocked(errno == EPERM ? "no instance lock in another user's home folder"
                                        : "no private folder for the instance lock");
  }
  if (!LockName(pszDisplay, szName) || !FormatPath(szPath, "%s/%s", szFolder, szName)) {
    return AdmitUnlocked("no path for the instance lock");
  }
  const int fd = open(szPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return AdmitUnlocked(szPath);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const BOOL fHeld = errno == EWOULDBLOCK;
    close(fd);
    return fHeld ? FALSE : AdmitUnlocked(szPath);
  }
  fdLock = fd;
  return TRUE;
}

VOID ReleaseInstanceLock(VOID) {
  if (fdLock < 0) return;
  close(fdLock);
  fdLock = -1;
}
