// PM_TRACE=FILE: one line per API call, "Name(arg, ...) = result", written
// as the call returns, so nested calls come first. Handles, flags and
// unsigned words are hexadecimal, signed values decimal, strings quoted in
// full, records shown field by field. When PM_TRACE is not set, the cost of
// a call is one test of a pointer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "os2def.h"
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
  // is reported once on stderr and tracing stays off.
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
  void Write(const std::string &line);

  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> m_file;
};

}  // namespace pm
