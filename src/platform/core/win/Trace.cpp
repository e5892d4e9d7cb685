// SPDX-License-Identifier: MIT
#include "core/win/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/win/WindowSystem.h"

namespace pm {

// Turns calls into lines of text and writes them to one file. The constructor settles whether that
// file exists, and m_file is the only state kept afterwards. Call builds a line in a local string,
// the argument's type picks the Append overload that extends it, and Write sends the finished line
// out. The formatters are static and only add to the string they are given, so they can nest, as a
// record does for its fields. Write uses m_file without testing it, so On() has to be true before
// Call is used.
Trace::Trace() : Trace(std::getenv("PM_TRACE")) {}

// A null or empty path returns with m_file null, which is what On() reports as off.
Trace::Trace(const char *path) {
  if (path == nullptr || path[0] == '\0') return;
  // Opened without waiting and emptied only once it is known to be a file:
  // a FIFO would hold the start until someone read it, and a device would
  // take every line the program ever makes. (A FIFO nobody reads fails to
  // open at once, hence the look at the name.)
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat status {};
  // With a descriptor in hand, fstat examines the very object that was opened, whatever the name
  // refers to by now. Only a failed open falls back to the name. If that look fails too, as for a
  // missing directory, nothing is thrown and the message on stderr follows.
  const bool looked = fd >= 0 ? ::fstat(fd, &status) == 0 : ::stat(path, &status) == 0;
  if (looked && !S_ISREG(status.st_mode)) {
    // Nothing owns the descriptor yet, so it is closed by hand before the throw.
    if (fd >= 0) ::close(fd);
    throw std::runtime_error(std::string("PM_TRACE: ") + path + ": not a regular file");
  }
  // A successful fdopen hands the descriptor to m_file, whose Closer closes it. Mode "w" does not
  // truncate here, hence the explicit ftruncate.
  if (fd >= 0 && ::ftruncate(fd, 0) == 0) m_file.reset(::fdopen(fd, "w"));
  // Reached with a live descriptor only when ftruncate or fdopen failed, so it still has to be
  // closed here.
  if (fd >= 0 && !m_file) ::close(fd);
  if (!m_file) std::fprintf(stderr, "zoomlet: PM_TRACE: cannot write %s\n", path);
}

void Trace::Write(const std::string &line) {
  std::fputs(line.c_str(), m_file.get());
  std::fputc('\n', m_file.get());
  // Flushed per line, so that if the program dies the file still holds every call that had
  // returned.
  std::fflush(m_file.get());
}

// For these exact argument types overload resolution prefers this plain function to the template.
void Trace::Call(const char *name, const MRESULT &result, const HWND &hwnd, const USHORT &msg, const MPARAM &mp1,
                 const MPARAM &mp2) {
  std::string line = name;
  line += '(';
  Append(line, hwnd);
  line += ", ";
  Append(line, msg);
  line += ", ";
  WindowSystem *ws = WindowSystem::Current();
  const Window *target = ws ? ws->Tree().Find(hwnd) : nullptr;
  const bool menu = target && target->Class().topLevelKind == TopLevelKind::Menu;
  // AppendMenuParams either writes both parameters or leaves the line untouched, so the raw form
  // can follow a false result without repeating anything.
  if (!menu || !AppendMenuParams(line, msg, mp1, mp2)) {
    Append(line, static_cast<const void *>(mp1));
    line += ", ";
    Append(line, static_cast<const void *>(mp2));
  }
  line += ") = ";
  Append(line, static_cast<const void *>(result));
  Write(line);
}

// The low word is the id and the high word the flag: 0x00010005 gives {id=0x5 sub=0x1}.
void Trace::AppendItemRef(std::string &out, MPARAM mp) {
  out += "{id=";
  Append(out, SHORT1FROMMP(mp));
  out += " sub=";
  Append(out, SHORT2FROMMP(mp));
  out += "}";
}

bool Trace::AppendMenuParams(std::string &out, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MM_INSERTITEM: {
      const auto *mi = static_cast<const MENUITEM *>(mp1);
      Append(out, mi);
      out += ", ";
      // The menu reads the text only for a text item; otherwise mp2 may be anything.
      if (mi && (mi->afStyle & MIS_TEXT)) Append(out, static_cast<PCSZ>(mp2));
      else Append(out, static_cast<const void *>(mp2));
      return true;
    }
    // The line is built once the result is known, so for a query the record shows what the menu
    // filled in.
    case MM_QUERYITEM:
    case MM_SETITEM:
      AppendItemRef(out, mp1);
      out += ", ";
      Append(out, static_cast<const MENUITEM *>(mp2));
      return true;
    case MM_SETITEMATTR:
      AppendItemRef(out, mp1);
      out += ", {mask=";
      Append(out, SHORT1FROMMP(mp2));
      out += " values=";
      Append(out, SHORT2FROMMP(mp2));
      out += "}";
      return true;
    case MM_QUERYITEMATTR:
      AppendItemRef(out, mp1);
      out += ", ";
      Append(out, SHORT1FROMMP(mp2));
      return true;
    case MM_SETITEMTEXT:
      AppendItemRef(out, mp1);
      out += ", ";
      Append(out, static_cast<PCSZ>(mp2));
      return true;
    case MM_DELETEITEM:
    case MM_REMOVEITEM:
    case MM_ITEMPOSITIONFROMID:
    case MM_ISITEMVALID:
    // mp2 is the address of the caller's rectangle here, and it is shown as an address, not read.
    case MM_QUERYITEMRECT:
      AppendItemRef(out, mp1);
      out += ", ";
      Append(out, static_cast<const void *>(mp2));
      return true;
  }
  return false;
}

void Trace::AppendHex(std::string &out, unsigned long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", v);
  out += buf;
}

void Trace::Append(std::string &out, const char *s) {
  if (s == nullptr) {
    out += "NULL";
    return;
  }
  const auto bits = reinterpret_cast<std::uintptr_t>(s);
  // Tested before any dereference, since such a value is a number and not an address: 0xFFFF0003
  // prints as #3.
  if ((bits >> 16) == 0xFFFFu) {  // a predefined class constant
    out += "#";
    out += std::to_string(bits & 0xFFFFu);
    return;
  }
  out += '"';
  for (const char *c = s; *c; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    // Escaping control characters keeps a call on one line: a newline becomes \x0A. The cast
    // matters where char is signed, as bytes from 0x80 up would otherwise be negative and be
    // escaped too.
    if (static_cast<unsigned char>(*c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(*c)));
      out += buf;
    } else {
      out += *c;
    }
  }
  out += '"';
}

void Trace::Append(std::string &out, const void *p) {
  if (p == nullptr) {
    // An untyped null prints 0, while null strings and records print NULL.
    out += "0";
    return;
  }
  AppendHex(out, reinterpret_cast<std::uintptr_t>(p));
}

void Trace::Append(std::string &out, const SWP *swp) {
  if (!swp) {
    out += "NULL";
    return;
  }
  out += "{fs=";
  Append(out, swp->fs);
  out += " cy=" + std::to_string(swp->cy) + " cx=" + std::to_string(swp->cx) + " y=" + std::to_string(swp->y) +
         " x=" + std::to_string(swp->x) + " behind=";
  Append(out, swp->hwndInsertBehind);
  out += " hwnd=";
  Append(out, swp->hwnd);
  out += "}";
}

void Trace::Append(std::string &out, const QMSG *q) {
  if (!q) {
    out += "NULL";
    return;
  }
  out += "{hwnd=";
  Append(out, q->hwnd);
  out += " msg=";
  Append(out, q->msg);
  out += " mp1=";
  Append(out, static_cast<const void *>(q->mp1));
  out += " mp2=";
  Append(out, static_cast<const void *>(q->mp2));
  out += " time=" + std::to_string(q->time) + " ptl=" + std::to_string(q->ptl.x) + "," + std::to_string(q->ptl.y) + "}";
}

void Trace::Append(std::string &out, const RECTL *r) {
  if (!r) {
    out += "NULL";
    return;
  }
  out += '{';
  out += std::to_string(r->xLeft);
  out += ',';
  out += std::to_string(r->yBottom);
  out += ',';
  out += std::to_string(r->xRight);
  out += ',';
  out += std::to_string(r->yTop);
  out += '}';
}

void Trace::Append(std::string &out, const POINTL *p) {
  if (!p) {
    out += "NULL";
    return;
  }
  out += '{';
  out += std::to_string(p->x);
  out += ',';
  out += std::to_string(p->y);
  out += '}';
}

void Trace::Append(std::string &out, TracePoints pts) {
  if (!pts.points) {
    out += "NULL";
    return;
  }
  out += "{";
  // Commas go before every point but the first, as in {{1,2},{3,4}}. A count of zero or less gives
  // {}, and at most the first 64 points are printed.
  for (LONG i = 0; i < pts.count && i < 64; ++i) {
    if (i) out += ",";
    Append(out, &pts.points[i]);
  }
  out += "}";
}

void Trace::Append(std::string &out, const MENUITEM *mi) {
  if (!mi) {
    out += "NULL";
    return;
  }
  // The position is signed, so MIT_END shows as pos=-1.
  out += "{pos=" + std::to_string(mi->iPosition) + " style=";
  Append(out, mi->afStyle);
  out += " attr=";
  Append(out, mi->afAttribute);
  out += " id=";
  Append(out, mi->id);
  out += " sub=";
  Append(out, mi->hwndSubMenu);
  out += " item=";
  Append(out, mi->hItem);
  out += "}";
}

void Trace::Append(std::string &out, const SWCNTRL *swctl) {
  if (!swctl) {
    out += "NULL";
    return;
  }
  out += "{hwnd=";
  Append(out, swctl->hwnd);
  out += " icon=";
  Append(out, swctl->hwndIcon);
  out += " prog=";
  Append(out, swctl->hprog);
  out += " pid=";
  Append(out, swctl->idProcess);
  out += " session=";
  Append(out, swctl->idSession);
  out += " vis=";
  Append(out, swctl->uchVisibility);
  out += " jump=";
  Append(out, swctl->fbJump);
  // The title need not end inside its field.
  const std::string title(swctl->szSwtitle, strnlen(swctl->szSwtitle, sizeof swctl->szSwtitle));
  out += " title=";
  // The quoting overload walks to a terminating NUL, which the bounded copy supplies.
  Append(out, title.c_str());
  out += " reserved=";
  Append(out, swctl->fReserved);
  out += "}";
}

// Function pointers do not convert to const void * implicitly, so these two overloads cast them
// and print the address.
void Trace::Append(std::string &out, PFNWP pfn) { Append(out, reinterpret_cast<const void *>(pfn)); }
void Trace::Append(std::string &out, PFN pfn) { Append(out, reinterpret_cast<const void *>(pfn)); }

}  // namespace pm
