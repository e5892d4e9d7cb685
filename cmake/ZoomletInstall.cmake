# SPDX-License-Identifier: MIT
# Where an installed Zoomlet keeps its parts, and how its programs find the
# libraries of their own.
#
# The runtime and the companion are private: no other program links them, so
# they live in a folder of their own (lib/zoomlet, or the multiarch
# lib/<triplet>/zoomlet under /usr) instead of the shared library path, where
# their short names could clash. Each carries a versioned SONAME, and every
# program and library finds them through a RUNPATH relative to its own place
# ($ORIGIN), so an installed tree runs wherever it is moved, with no
# LD_LIBRARY_PATH. The build tree's own RUNPATHs are $ORIGIN-relative too.
set(ZOOMLET_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/zoomlet")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# $ORIGIN-relative path from installed folder FROM to the private folder.
function(zoomlet_origin_path out from)
  file(RELATIVE_PATH rel "${CMAKE_INSTALL_PREFIX}/${from}" "${CMAKE_INSTALL_PREFIX}/${ZOOMLET_PRIVATE_LIBDIR}")
  if(rel STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# zoomlet_install_private_library(target...): a shared library of the runtime
# or the program, versioned and installed into the private folder.
function(zoomlet_install_private_library)
  zoomlet_origin_path(runpath "${ZOOMLET_PRIVATE_LIBDIR}")
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      INSTALL_RPATH "${runpath}")
    # Only the versioned file: nothing is ever built against it.
    install(TARGETS ${target} LIBRARY DESTINATION "${ZOOMLET_PRIVATE_LIBDIR}" NAMELINK_SKIP COMPONENT runtime)
  endforeach()
endfunction()

# zoomlet_install_program(target...): a program in bin/ that finds the
# private libraries from there.
function(zoomlet_install_program)
  zoomlet_origin_path(runpath "${CMAKE_INSTALL_BINDIR}")
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
  endforeach()
endfunction()
