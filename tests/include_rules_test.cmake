# The include check catches every kind of fault: it is run on a tree of
# fixtures (include_rules_fixtures/) that holds one of each, and must fail
# naming each one, and only those.
#
#   SOURCE_DIR  the project root

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tests/include_rules_fixtures
          -P ${SOURCE_DIR}/tests/include_rules.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the include check passed a tree that breaks its rules")
endif()
set(expected
  "menu/validate.cpp: #include \"image/image_assembly.h\" (menu/ may include only: core carts formats menu)"
  "menu/hotkeys.cpp: #include <core/fprop.h> (a project header is included with quotes)"
  "machine/board.cpp: #include \"image_format/bank_buffer.h\" (machine/ may include only:"
  "image/assets/loaders/loader.s: .include \"../../../machine/rom/keyboard.inc\" (image/assets/ may include only: core image/assets)"
  "image/assets/shared/engine.inc: .include \"keyboard.inc\" (found only in machine/rom/keyboard.inc: image/assets/ may include only: core image/assets)")
foreach(line ${expected})
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the include check did not report: ${line}\nit said: ${text}")
  endif()
endforeach()
foreach(allowed "loader_layout.h" "sys/stat.h" "common.inc" "engine.inc\" (" "core/fprop.h\" (")
  string(FIND "${text}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the include check reported an allowed include (${allowed}): ${text}")
  endif()
endforeach()
