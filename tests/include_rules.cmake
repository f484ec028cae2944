# The include rules of the project's floors (docs/architecture.md), run as
# a test with cmake -P:
#   core/     includes only core/
#   machine/  includes only core/, formats/ and machine/ (the C128 boards
#             are chosen by the loader's property block: formats/loader_layout.h
#             and the codes of core/cart_type.h)
#   preview/  includes only core/, formats/, image/menu_layout.h, tools/
#             and machine/; nothing includes it
#   driver/   is the top floor: no library folder includes it; it includes
#             no preview/ either
# Fails with the file, the line and the rule broken.
#
#   SOURCE_DIR  the project root

set(rules
  "core|core"
  "machine|core formats machine"
  "menu|core menu formats image"
  "formats|core formats image"
  "image|core menu formats image"
  "tools|core menu formats image tools"
  "preview|core formats tools machine preview"
  "driver|core menu formats image tools machine driver")

# Single headers a folder may include from a folder it otherwise may not.
set(allowed_headers
  "preview|image/menu_layout.h")

set(broken "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      list(FIND allowed ${target} at)
      list(FIND allowed_headers "${folder}|${header}" single)
      if(at EQUAL -1 AND single EQUAL -1)
        file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
        list(APPEND broken "${where}: ${line} (${folder}/ may include only: ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " listing)
  message(FATAL_ERROR "includes across the floors:\n  ${listing}")
endif()
