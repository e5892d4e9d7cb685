# SPDX-License-Identifier: MIT
# The optional parts, the tests and the benchmarks: a configure that did not
# ask for one never fails for want of its packages.
#
# BUILD_TESTING: given (-D or in the cache by the user), it is obeyed, and ON
# without the test packages is an error naming what is missing. Not given,
# the tests are built when their packages are all there, and one line says
# so when they are not. CTest's own default (ON) is set only later, by
# include(CTest), so a value chosen here is told from the user's by
# ZOOMLET_TESTS_CHOSEN, the value this file last chose itself.
#
# ZOOMLET_BENCH: AUTO (the benchmarks when their packages are all there,
# else one line naming what is missing), ON (required) or OFF.

find_package(PkgConfig QUIET)

# zoomlet_find_modules(OUT MODULE...): appends the pkg-config MODULEs not found to OUT.
function(zoomlet_find_modules out)
  set(missing ${${out}})
  foreach(module ${ARGN})
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(ZOOMLET_PC_${module} QUIET ${module})
    endif()
    if(NOT ZOOMLET_PC_${module}_FOUND)
      list(APPEND missing ${module})
    endif()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# zoomlet_find_programs(OUT PROGRAM...): appends the PROGRAMs not on the PATH to OUT.
function(zoomlet_find_programs out)
  set(missing ${${out}})
  foreach(program ${ARGN})
    find_program(ZOOMLET_PROGRAM_${program} ${program})
    if(NOT ZOOMLET_PROGRAM_${program})
      list(APPEND missing ${program})
    endif()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# The tests: GoogleTest, XTest for the X11 tests' input, the programs they
# start (the X server and its keymap compiler, the window manager, xrandr),
# and those cpack runs for the package test (file, dpkg-shlibdeps).
set(tests_missing "")
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  list(APPEND tests_missing GoogleTest)
endif()
zoomlet_find_modules(tests_missing x11 xtst)
zoomlet_find_programs(tests_missing Xvfb xkbcomp openbox xrandr file dpkg-shlibdeps)
list(JOIN tests_missing ", " tests_missing_text)

if(DEFINED BUILD_TESTING AND NOT (DEFINED ZOOMLET_TESTS_CHOSEN AND
   ((BUILD_TESTING AND ZOOMLET_TESTS_CHOSEN) OR (NOT BUILD_TESTING AND NOT ZOOMLET_TESTS_CHOSEN))))
  # The user's own value, now and at every configure after.
  unset(ZOOMLET_TESTS_CHOSEN CACHE)
  if(BUILD_TESTING AND tests_missing)
    message(FATAL_ERROR "BUILD_TESTING is ON, but the tests need ${tests_missing_text}, "
                        "not found: scripts/deps.sh test installs them.")
  endif()
else()
  if(tests_missing)
    set(chosen OFF)
    message(STATUS "Zoomlet: the tests are off, for want of ${tests_missing_text}: scripts/deps.sh test installs them")
  else()
    set(chosen ON)
  endif()
  set(BUILD_TESTING ${chosen} CACHE BOOL "Build the tests" FORCE)
  set(ZOOMLET_TESTS_CHOSEN ${chosen} CACHE INTERNAL "BUILD_TESTING as chosen by the packages found")
endif()

# The benchmarks: Google Benchmark, and the X extensions of x11_peer_probe.
set(ZOOMLET_BENCH AUTO CACHE STRING "Build the benchmarks: AUTO (when their packages are found), ON, OFF")
set_property(CACHE ZOOMLET_BENCH PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${ZOOMLET_BENCH}" bench_wanted)
set(ZOOMLET_BUILD_BENCH OFF)
if(bench_wanted STREQUAL "AUTO" OR ZOOMLET_BENCH)
  set(bench_missing "")
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND bench_missing "Google Benchmark")
  endif()
  zoomlet_find_modules(bench_missing x11 xext xi xtst xdamage)
  list(JOIN bench_missing ", " bench_missing_text)
  if(NOT bench_missing)
    set(ZOOMLET_BUILD_BENCH ON)
  elseif(bench_wanted STREQUAL "AUTO")
    message(STATUS "Zoomlet: the benchmarks are skipped, for want of ${bench_missing_text}: scripts/deps.sh bench installs them")
  else()
    message(FATAL_ERROR "ZOOMLET_BENCH is ON, but the benchmarks need ${bench_missing_text}, "
                        "not found: scripts/deps.sh bench installs them.")
  endif()
endif()
