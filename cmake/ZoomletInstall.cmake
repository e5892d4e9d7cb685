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
# The runtime, which links none of ours, has none (packaging/CMakeLists.txt).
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
  zoomlet_note_install_folders("${ZOOMLET_PRIVATE_LIBDIR}")
endfunction()

# zoomlet_install_program(target...): a program in bin/ that finds the
# private libraries from there.
function(zoomlet_install_program)
  zoomlet_origin_path(runpath "${CMAKE_INSTALL_BINDIR}")
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
  endforeach()
  zoomlet_note_install_folders("${CMAKE_INSTALL_BINDIR}")
endfunction()

# A source install's uninstall, `cmake --build BUILD --target uninstall`:
# the files the last install wrote (install_manifest.txt), then each folder
# an install made that is empty now, so nothing of Zoomlet is left behind,
# not even an empty folder, while a folder that was there before (a
# ~/.local/bin of the user's, /usr/local/share/man) stays, empty or not.
# Which folders an install made is written down as it starts, before its
# first file goes in, in BUILD/install_folders.txt.
function(zoomlet_note_install_folders)
  set_property(GLOBAL APPEND PROPERTY ZOOMLET_INSTALL_FOLDERS ${ARGN})
endfunction()
set(ZOOMLET_INSTALL_FOLDERS_SCRIPT "${CMAKE_BINARY_DIR}/zoomlet_install_folders.cmake")
install(CODE "include(\"${ZOOMLET_INSTALL_FOLDERS_SCRIPT}\")" COMPONENT runtime)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
                           -DFOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt -P ${CMAKE_CURRENT_LIST_DIR}/ZoomletUninstall.cmake
  COMMENT "Removing what the install put in"
  VERBATIM)

# Called once every install() is declared: the script that notes, at
# install time, which of the install's folders (and the folders above them,
# up to the prefix) do not exist yet.
function(zoomlet_write_install_folders_script)
  get_property(folders GLOBAL PROPERTY ZOOMLET_INSTALL_FOLDERS)
  set(all)
  foreach(folder IN LISTS folders)
    while(NOT folder STREQUAL "" AND NOT folder STREQUAL ".")
      list(APPEND all "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES all)
  file(WRITE "${ZOOMLET_INSTALL_FOLDERS_SCRIPT}" "# Made by cmake/ZoomletInstall.cmake: notes the folders this install makes.
set(zoomlet_folders \"${all}\")
set(zoomlet_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
set(zoomlet_record \"${CMAKE_BINARY_DIR}/install_folders.txt\")
set(zoomlet_made)
if(EXISTS \"\${zoomlet_record}\")
  file(STRINGS \"\${zoomlet_record}\" zoomlet_made)
endif()
if(NOT IS_DIRECTORY \"\${zoomlet_root}\")
  list(APPEND zoomlet_made \"\${zoomlet_root}\")
endif()
foreach(zoomlet_folder IN LISTS zoomlet_folders)
  if(NOT IS_DIRECTORY \"\${zoomlet_root}/\${zoomlet_folder}\")
    list(APPEND zoomlet_made \"\${zoomlet_root}/\${zoomlet_folder}\")
  endif()
endforeach()
list(REMOVE_DUPLICATES zoomlet_made)
list(JOIN zoomlet_made \"\\n\" zoomlet_lines)
file(WRITE \"\${zoomlet_record}\" \"\${zoomlet_lines}\\n\")
")
endfunction()
