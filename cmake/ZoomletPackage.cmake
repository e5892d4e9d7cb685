# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr makes zoomlet_<version>_<arch>.deb from the
# installed tree. Its Depends come from dpkg-shlibdeps, which follows the
# programs' RUNPATH into the private folder, plus libpng, which the runtime
# loads only when a picture needs it and so no ELF header names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoomlet)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live screen-pixel magnifier")
set(CPACK_PACKAGE_CONTACT "Zoomlet developers <zoomlet@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/src/platform;${CMAKE_BINARY_DIR}/src/companion")
# The package that holds the libpng this build was made against.
find_package(PNG REQUIRED)
set(png_package libpng16-16)
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
  get_filename_component(png_file "${PNG_LIBRARY_RELEASE}" REALPATH)
  execute_process(COMMAND ${DPKG_QUERY} -S "${png_file}" OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND owner MATCHES "^([^:,]+)")
    set(png_package "${CMAKE_MATCH_1}")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${png_package}")
set(CPACK_PACKAGE_DESCRIPTION [=[Zoomlet shows, enlarged by a whole factor from 3 to 20, the block of
screen pixels under the mouse pointer, optionally with a grid between the
enlarged pixels, and follows the pointer anywhere on the screen. It is a
Presentation Manager application and comes with the small Presentation
Manager window system it runs on, on the X11 desktop or on a headless one
for tests and demonstrations.

The package also holds pmini, which lists, shows, sets and deletes the
entries of the window system's user profile.]=])
include(CPack)
