# The link graph of the libraries (cmake --graphviz of a fresh configuration)
# has no edge upward and so no cycle: every library links only the libraries
# of the floors below it that its row names (docs/architecture.md).
#
#   SOURCE_DIR  the project root
#   WORK        a scratch folder for the configuration

cmake_policy(SET CMP0057 NEW)
cmake_policy(SET CMP0007 NEW)

set(floors
  "zq_core|"
  "zq_cli|zq_core"
  "zq_assets|zq_core"
  "zq_carts|zq_core zq_assets"
  "zq_crt|zq_core"
  "zq_formats|zq_core zq_crt"
  "zq_image_format|zq_core zq_carts zq_crt"
  "zq_menu|zq_core zq_carts zq_formats"
  "zq_image|zq_core zq_carts zq_formats zq_image_format zq_menu zq_assets"
  "zq_tools|zq_core zq_carts zq_formats zq_image_format zq_menu zq_assets"
  "zq_report|zq_core zq_cli zq_tools zq_menu"
  "zq_driver|zq_core zq_cli zq_carts zq_menu zq_formats zq_image_format zq_image zq_tools zq_report"
  "zq_machine|zq_core zq_cli zq_crt"
  "zq_preview|zq_core zq_cli zq_machine zq_image_format")

file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -DZQ_TESTS=OFF --graphviz=${WORK}/links.dot
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the configuration for the link graph failed:\n${err}")
endif()

file(STRINGS ${WORK}/links.dot lines)
set(names "")
foreach(line ${lines})
  if(line MATCHES "^[ \t]*\"(node[0-9]+)\" \\[ label = \"([^\"]+)\"")
    set(name_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    list(APPEND names ${CMAKE_MATCH_2})
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/rule_rows.cmake)
zq_rule_names(floors known)

set(broken "")
foreach(name ${names})
  if(name MATCHES "^zq_" AND NOT name IN_LIST known)
    list(APPEND broken "${name}: a library without a floor")
  endif()
endforeach()
foreach(line ${lines})
  if(NOT line MATCHES "^[ \t]*\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
    continue()
  endif()
  set(from ${name_${CMAKE_MATCH_1}})
  set(to ${name_${CMAKE_MATCH_2}})
  if(NOT from MATCHES "^zq_" OR NOT to MATCHES "^zq_")
    continue()  # executables on top, outside libraries below
  endif()
  foreach(floor ${floors})
    zq_rule_row("${floor}" lib allowed)
    if(lib STREQUAL from AND NOT to IN_LIST allowed)
      list(APPEND broken "${from} -> ${to}: a link upward or sideways")
    endif()
  endforeach()
endforeach()

# The rows themselves are ordered: each names only rows above it, so the
# allowed links cannot form a cycle.
set(seen "")
foreach(floor ${floors})
  zq_rule_row("${floor}" lib allowed)
  foreach(below ${allowed})
    if(NOT below IN_LIST seen)
      list(APPEND broken "${lib} may link ${below}, which is not on a floor below it")
    endif()
  endforeach()
  list(APPEND seen ${lib})
endforeach()

if(broken)
  list(JOIN broken "\n  " listing)
  message(FATAL_ERROR "the link graph breaks the floors:\n  ${listing}")
endif()
