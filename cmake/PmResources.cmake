# SPDX-License-Identifier: MIT
# pm_add_resources(target TYPE ID FILE [TYPE ID FILE]...)
#
# Gives an executable its resource table: at build time pmrc turns the files
# into a C++ source compiled into the target, and the table is exported from
# the executable under its fixed name (kResourceTableSymbol in
# core/resource/ResourceTable.h), where the runtime looks for module 0's
# resources. TYPE is a number or a name such as RT_POINTER. Call it once per
# executable, naming every resource it carries.
function(pm_add_resources target)
  list(LENGTH ARGN count)
  math(EXPR odd "${count} % 3")
  if(count EQUAL 0 OR NOT odd EQUAL 0)
    message(FATAL_ERROR "pm_add_resources(${target} TYPE ID FILE ...): resources come in threes")
  endif()
  set(args)
  set(files)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR at_id "${i} + 1")
    math(EXPR at_file "${i} + 2")
    list(GET ARGN ${i} type)
    list(GET ARGN ${at_id} id)
    list(GET ARGN ${at_file} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND args "${type}" "${id}" "${file}")
    list(APPEND files "${file}")
  endforeach()

  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND pmrc "${out}" ${args}
    DEPENDS pmrc ${files}
    COMMENT "Resource table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  # The table's layout is the runtime's; the program itself sees only the API headers.
  set(platform "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/platform")
  set_source_files_properties("${out}" PROPERTIES INCLUDE_DIRECTORIES "${platform};${platform}/include")
  target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=pm_resource_table")
endfunction()
