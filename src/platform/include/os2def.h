// SPDX-License-Identifier: MIT
// Base types of the Presentation Manager API.
//
// Handles are 32-bit values, as on the platform. MPARAM and MRESULT carry
// pointers to records (SWP, TRACKINFO, MENUITEM), so on a 64-bit host they
// are pointer-sized; a receiver still reads only the low 16 or 32 bits where
// a message says so.
#pragma once

#include <cstdint>

typedef void VOID;
typedef void *PVOID;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef USHORT BOOL;
typedef char *PSZ;
typedef char *PCHAR;
typedef const char *PCSZ;
typedef BYTE *PBYTE;
typedef SHORT *PSHORT;
typedef USHORT *PUSHORT;
typedef LONG *PLONG;
typedef ULONG *PULONG;
typedef BOOL *PBOOL;

#define FALSE 0
#define TRUE 1

typedef ULONG LHANDLE;
typedef LHANDLE HAB, HMQ, HWND, HPS, HSWITCH, HMODULE, HPOINTER, HPROGRAM;
typedef HWND *PHWND;
#define NULLHANDLE 0UL

typedef ULONG PID, TID;
typedef PID *PPID;
typedef TID *PTID;

struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL *PPOINTL;

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL *PRECTL;

typedef void *MPARAM;
typedef void *MRESULT;
typedef MPARAM *PMPARAM;

// Packing and unpacking message parameters. The platform spells these as
// macros; here they are inline functions with the same names.
inline MPARAM MPFROMP(const void *p) { return const_cast<void *>(p); }
inline MPARAM MPFROMHWND(HWND hwnd) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(hwnd)); }
inline MPARAM MPFROMSHORT(USHORT s) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(s)); }
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROM2SHORT(USHORT s1, USHORT s2) {
  return MPFROMLONG(static_cast<ULONG>(s1) | (static_cast<ULONG>(s2) << 16));
}
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp)); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }
inline PVOID PVOIDFROMMP(MPARAM mp) { return mp; }

inline MRESULT MRFROMP(const void *p) { return const_cast<void *>(p); }
inline MRESULT MRFROMSHORT(USHORT s) { return MPFROMSHORT(s); }
inline MRESULT MRFROMLONG(ULONG l) { return MPFROMLONG(l); }
inline MRESULT MRFROM2SHORT(USHORT s1, USHORT s2) { return MPFROM2SHORT(s1, s2); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return SHORT2FROMMP(mr); }
inline PVOID PVOIDFROMMR(MRESULT mr) { return mr; }

typedef MRESULT (*PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// A procedure of no fixed type (a hook): the caller casts it to what it is.
typedef void (*PFN)(void);

#define LOUSHORT(l) (static_cast<USHORT>(static_cast<ULONG>(l)))
#define HIUSHORT(l) (static_cast<USHORT>(static_cast<ULONG>(l) >> 16))

// Exported from a shared module of the runtime.
#define PMAPI __attribute__((visibility("default")))
