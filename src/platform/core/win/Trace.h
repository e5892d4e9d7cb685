// SPDX-License-Identifier: MIT
// PM_TRACE=FILE: one line per API call, "Name(arg, ...) = result", written
// as the call returns, so nested calls come first. Handles, flags and
// unsigned words are hexadecimal, signed values decimal, strings quoted in
// full, records shown field by field. A message sent to a menu shows what
// it carries: its item records, item texts and (id, fIncludeSubmenus) and
// (mask, values) pairs. When PM_TRACE is not set, the cost of a call is one
// test of a pointer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "os2def.h"
#include "pmmenu.h"
#include "pmswitch.h"
#include "pmwin.h"

namespace pm {

// An array of points, shown whole.
struct TracePoints {
  const POINTL *points;
  LONG count;
};

class Trace {
 public:
  // Opens the file PM_TRACE names, if any; a file that cannot be opened
  // is reported once on stderr and tracing stays off. Anything there but a
  // regular file (a FIFO, a device) throws std::runtime_error, which ends
  // the start.
  Trace();
  explicit Trace(const char *path);

  bool On() const { return m_file != nullptr; }

  template <typename R, typename... Args>
  void Call(const char *name, const R &result, const Args &...args) {
    std::string line = name;
    line += '(';
    bool first = true;
    ((line += first ? "" : ", ", first = false, Append(line, args)), ...);
    line += ") = ";
    Append(line, result);
    Write(line);
  }

  // WinSendMsg and WinDefWindowProc: the parameters of a menu message are
  // read as the menu reads them, and only when the window is a menu, so a
  // stray message number never has its parameters taken for pointers.
  void Call(const char *name, const MRESULT &result, const HWND &hwnd, const USHORT &msg, const MPARAM &mp1,
            const MPARAM &mp2);

  static void Append(std::string &out, const char *s);
  // An output buffer: shown by address, it may hold anything.
  static void Append(std::string &out, char *s) { Append(out, static_cast<const void *>(s)); }
  static void Append(std::string &out, const void *p);
  static void Append(std::string &out, const SWP *swp);
  static void Append(std::string &out, SWP *swp) { Append(out, static_cast<const SWP *>(swp)); }
  static void Append(std::string &out, const QMSG *q);
  static void Append(std::string &out, QMSG *q) { Append(out, static_cast<const QMSG *>(q)); }
  static void Append(std::string &out, const RECTL *r);
  static void Append(std::string &out, RECTL *r) { Append(out, static_cast<const RECTL *>(r)); }
  static void Append(std::string &out, const POINTL *p);
  static void Append(std::string &out, POINTL *p) { Append(out, static_cast<const POINTL *>(p)); }
  static void Append(std::string &out, TracePoints pts);
  static void Append(std::string &out, const MENUITEM *mi);
  static void Append(std::string &out, MENUITEM *mi) { Append(out, static_cast<const MENUITEM *>(mi)); }
  static void Append(std::string &out, const SWCNTRL *swctl);
  static void Append(std::string &out, SWCNTRL *swctl) { Append(out, static_cast<const SWCNTRL *>(swctl)); }
  static void Append(std::string &out, PFNWP pfn);
  static void Append(std::string &out, PFN pfn);

  template <typename T>
  requires std::is_integral_v<T>
  static void Append(std::string &out, T v) {
    if constexpr (std::is_signed_v<T>) {
      out += std::to_string(static_cast<long long>(v));
    } else {
      AppendHex(out, static_cast<unsigned long long>(v));
    }
  }

 private:
  static void AppendHex(std::string &out, unsigned long long v);
  // mp1 of most menu messages: MPFROM2SHORT(id, fIncludeSubmenus).
  static void AppendItemRef(std::string &out, MPARAM mp);
  // Decodes mp1 and mp2 of a message to a menu; false when it has no record to show.
  static bool AppendMenuParams(std::string &out, USHORT msg, MPARAM mp1, MPARAM mp2);
  void Write(const std::string &line);

  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> m_file;
};

}  // namespace pm
