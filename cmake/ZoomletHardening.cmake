# SPDX-License-Identifier: MIT
# Hardened as Debian hardens its own packages: the stack protector,
# _FORTIFY_SOURCE=2 where the code is optimised, RELRO with immediate
# binding, and position-independent executables. Each is added only where
# the builder's own flags (CXXFLAGS, LDFLAGS: dpkg-buildflags' for a
# package) say nothing of it, so what a builder gives, or turns off, wins.
option(ZOOMLET_HARDEN "Build with the stack protector, _FORTIFY_SOURCE=2, RELRO, BIND_NOW and PIE" ON)
if(NOT ZOOMLET_HARDEN)
  return()
endif()

set(given "${CMAKE_CXX_FLAGS}")
set(linked "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
if(NOT given MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
# The sanitizers check the same calls themselves, and FORTIFY gets in their way.
if(NOT given MATCHES "_FORTIFY_SOURCE" AND NOT ZOOMLET_SANITIZE)
  # A compiler that defines it of its own would warn of a second definition.
  if(given MATCHES "(^| )-O([1-9sz]|fast)")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  else()
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
endif()
if(NOT linked MATCHES "relro")
  add_link_options(LINKER:-z,relro)
endif()
if(NOT linked MATCHES "z[, ]?(now|lazy)")
  add_link_options(LINKER:-z,now)
endif()
# The libraries are position-independent anyway (CMAKE_POSITION_INDEPENDENT_CODE);
# this makes the programs so too, with -fPIE and -pie.
if(NOT "${given} ${linked}" MATCHES "-f?(no-)?(pie|PIE)")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
endif()
