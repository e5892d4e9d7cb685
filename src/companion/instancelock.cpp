// The lock file lives in a folder only its user can enter:
// $XDG_RUNTIME_DIR/zoomlet, else $XDG_CACHE_HOME/zoomlet (~/.cache/zoomlet),
// created with mode 0700 and checked to be the user's own, so no other user
// can plant or hold it. Its name carries the display, so instances on
// different displays do not collide.
#include "instancelock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static int fdLock = -1;

static std::string EnvFolder(PCSZ pszName) {
  const char *psz = std::getenv(pszName);
  // Relative paths are not honoured, as for every XDG variable.
  return psz != nullptr && psz[0] == '/' ? psz : "";
}

static std::string HomeFolder(VOID) {
  std::string home = EnvFolder("HOME");
  if (home.empty()) {
    const passwd *ppw = getpwuid(getuid());
    if (ppw != nullptr && ppw->pw_dir != nullptr) home = ppw->pw_dir;
  }
  return home;
}

// Creates `path` with mode 0700 when missing; TRUE when it is a real folder
// of this user that nobody else can write.
static BOOL MakePrivateFolder(const std::string &path) {
  struct stat st;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return FALSE;
  if (lstat(path.c_str(), &st) != 0) return FALSE;
  if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0) return TRUE;
  errno = EACCES;
  return FALSE;
}

static std::string LockFolder(VOID) {
  std::string base = EnvFolder("XDG_RUNTIME_DIR");
  if (base.empty()) {
    base = EnvFolder("XDG_CACHE_HOME");
    if (base.empty()) {
      const std::string home = HomeFolder();
      if (home.empty()) return "";
      base = home + "/.cache";
      if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return "";
    }
  }
  const std::string folder = base + "/zoomlet";
  return MakePrivateFolder(folder) ? folder : "";
}

// Display names hold ':' and may hold '/': every byte outside a plain set
// is written as %XX, so distinct displays keep distinct names.
static std::string LockName(PCSZ pszDisplay) {
  static const char szHex[] = "0123456789abcdef";
  std::string name = "instance-";
  for (const char *pch = pszDisplay; *pch != '\0'; pch++) {
    const unsigned char uch = static_cast<unsigned char>(*pch);
    if ((uch >= 'a' && uch <= 'z') || (uch >= 'A' && uch <= 'Z') || (uch >= '0' && uch <= '9') || uch == '.' ||
        uch == '-' || uch == '_') {
      name += static_cast<char>(uch);
    } else {
      name += '%';
      name += szHex[uch >> 4];
      name += szHex[uch & 0xF];
    }
  }
  return name + ".lock";
}

// A lock that cannot be set up at all admits the instance: refusing would
// tell the user another one runs, and keep Zoomlet from ever starting.
static BOOL AdmitUnlocked(const std::string &what) {
  std::fprintf(stderr, "zoomlet: %s: %s; not checking for another instance\n", what.c_str(), std::strerror(errno));
  return TRUE;
}

BOOL AcquireInstanceLock(PCSZ pszDisplay) {
  if (fdLock >= 0) return FALSE;
  const std::string folder = LockFolder();
  if (folder.empty()) return AdmitUnlocked("no private folder for the instance lock");
  const std::string path = folder + "/" + LockName(pszDisplay);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return AdmitUnlocked(path);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const BOOL fHeld = errno == EWOULDBLOCK;
    close(fd);
    return fHeld ? FALSE : AdmitUnlocked(path);
  }
  fdLock = fd;
  return TRUE;
}

VOID ReleaseInstanceLock(VOID) {
  if (fdLock < 0) return;
  close(fdLock);
  fdLock = -1;
}
