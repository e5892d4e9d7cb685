# SPDX-License-Identifier: MIT
# GNOME on Wayland (label desktops): headless mutter with its rootless
# Xwayland, PipeWire and the ScreenCast portal (gnome_wayland.sh, fixture
# desktop_gnome), where the view reads the portal's stream. Added only
# where the ScreenCast plugin is built and the session's programs are
# installed (scripts/deps.sh desktops).
set(gnome_missing)
foreach(program IN ITEMS mutter Xwayland pipewire wireplumber dbus-daemon dbus-send wayland-scanner)
  string(MAKE_C_IDENTIFIER "DESKTOPS_${program}" var)
  find_program(${var} ${program} NO_CACHE)
  if(NOT ${var})
    list(APPEND gnome_missing ${program})
  endif()
endforeach()
foreach(portal IN ITEMS xdg-desktop-portal xdg-desktop-portal-gnome)
  if(NOT EXISTS /usr/libexec/${portal})
    list(APPEND gnome_missing ${portal})
  endif()
endforeach()
find_package(PkgConfig REQUIRED)
pkg_check_modules(DESKTOPS_WAYLAND QUIET IMPORTED_TARGET wayland-client libsystemd x11 xtst)
pkg_get_variable(DESKTOPS_wayland_protocols wayland-protocols pkgdatadir)
if(NOT DESKTOPS_WAYLAND_FOUND OR NOT DESKTOPS_wayland_protocols)
  list(APPEND gnome_missing "wayland-client, wayland-protocols or libsystemd")
endif()
if(NOT ZOOMLET_BUILD_PORTAL)
  list(APPEND gnome_missing "the ScreenCast plugin")
endif()
if(gnome_missing)
  list(JOIN gnome_missing ", " names)
  message(STATUS "desktops: GNOME Wayland is not tested: ${names} not found (scripts/deps.sh build desktops)")
  return()
endif()

# The native window: xdg-shell's C glue, made by wayland-scanner.
enable_language(C)
set(xdg_shell "${DESKTOPS_wayland_protocols}/stable/xdg-shell/xdg-shell.xml")
set(glue "${CMAKE_CURRENT_BINARY_DIR}/wayland")
file(MAKE_DIRECTORY "${glue}")
add_custom_command(OUTPUT "${glue}/xdg-shell-client-protocol.h" "${glue}/xdg-shell-protocol.c"
  COMMAND ${DESKTOPS_wayland_scanner} client-header "${xdg_shell}" "${glue}/xdg-shell-client-protocol.h"
  COMMAND ${DESKTOPS_wayland_scanner} private-code "${xdg_shell}" "${glue}/xdg-shell-protocol.c"
  DEPENDS "${xdg_shell}")
add_executable(wl_pattern wl_pattern.cpp "${glue}/xdg-shell-protocol.c" "${glue}/xdg-shell-client-protocol.h")
# SYSTEM: the generated glue is C, with casts our C++ warnings refuse.
target_include_directories(wl_pattern SYSTEM PRIVATE "${glue}")
# Generated C: the project's C++ warnings are not its.
set_source_files_properties("${glue}/xdg-shell-protocol.c" PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(wl_pattern PRIVATE PkgConfig::DESKTOPS_WAYLAND)
add_executable(remote_input remote_input.cpp)
target_link_libraries(remote_input PRIVATE PkgConfig::DESKTOPS_WAYLAND)

set(x11_tests ${PROJECT_SOURCE_DIR}/tests/x11)
add_executable(gnome_wayland_test gnome_wayland_test.cpp ${x11_tests}/zoomlet_x11.cpp)
target_include_directories(gnome_wayland_test PRIVATE ${x11_tests})
target_link_libraries(gnome_wayland_test PRIVATE GTest::gtest_main pm_static PkgConfig::DESKTOPS_WAYLAND
                                                 zoomlet_test_support)
target_compile_definitions(gnome_wayland_test PRIVATE REMOTE_INPUT="$<TARGET_FILE:remote_input>")
zoomlet_runs_program(gnome_wayland_test)
add_dependencies(gnome_wayland_test remote_input wl_pattern pm_portal)

set(script ${CMAKE_CURRENT_SOURCE_DIR}/gnome_wayland.sh)
# Two monitors, side by side, the second of another size.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/gnome2)
add_test(NAME desktop_gnome2_start COMMAND ${script} start ${dir} $<TARGET_FILE:wl_pattern> 1280x800,1024x768)
add_test(NAME desktop_gnome2_stop COMMAND ${script} stop ${dir})
set_tests_properties(desktop_gnome2_start PROPERTIES FIXTURES_SETUP desktop_gnome2 TIMEOUT 60
                                                     RESOURCE_LOCK desktop_gnome)
set_tests_properties(desktop_gnome2_stop PROPERTIES FIXTURES_CLEANUP desktop_gnome2 TIMEOUT 30
                                                    RESOURCE_LOCK desktop_gnome)
set(test GnomeWaylandTwoMonitors.EachMonitorsStreamIsWhereXHasIt)
add_test(NAME "gnome2:${test}" COMMAND ${script} run ${dir} $<TARGET_FILE:gnome_wayland_test> --gtest_filter=${test})
set_tests_properties("gnome2:${test}" PROPERTIES
  TIMEOUT 90 FIXTURES_REQUIRED desktop_gnome2 RESOURCE_LOCK desktop_gnome)

set(dir ${CMAKE_CURRENT_BINARY_DIR}/gnome)
add_test(NAME desktop_gnome_start COMMAND ${script} start ${dir} $<TARGET_FILE:wl_pattern>)
add_test(NAME desktop_gnome_stop COMMAND ${script} stop ${dir})
set_tests_properties(desktop_gnome_start PROPERTIES FIXTURES_SETUP desktop_gnome TIMEOUT 60
                                                    RESOURCE_LOCK desktop_gnome)
set_tests_properties(desktop_gnome_stop PROPERTIES FIXTURES_CLEANUP desktop_gnome TIMEOUT 30
                                                   RESOURCE_LOCK desktop_gnome)
# Run as the session's user, in its environment (gnome_wayland.sh run).
foreach(test IN ITEMS GnomeWayland.TheWholeScreenOnceAllowedAndNoDialogAgain
                      GnomeWayland.CancelGivesTheXWindowsOnlyAndTheLine)
  add_test(NAME "gnome:${test}" COMMAND ${script} run ${dir} $<TARGET_FILE:gnome_wayland_test> --gtest_filter=${test})
  set_tests_properties("gnome:${test}" PROPERTIES
    TIMEOUT 90 FIXTURES_REQUIRED desktop_gnome RESOURCE_LOCK desktop_gnome)
endforeach()
