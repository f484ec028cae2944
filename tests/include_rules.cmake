# The include rules of the project's rooms (docs/architecture.md), run as a
# test with cmake -P. A room is a folder of the tree (image/assets counts as
# a room of its own, apart from image/); each may include its own headers
# and those of the rooms its rule names, and no others:
#   - C++ includes: "room/name.h" must name a room of the rule, or be one of
#     the single headers the rule names as an exception; a project header
#     included with angle brackets (<menu/csv.h>) is a fault of its own;
#     (the C++ sources of tests/ and examples/ follow their subjects and
#     are not checked);
#   - 6502 includes (.s and .inc): a name given with a path must lie in a
#     room of the rule; a bare name, which ca65 looks for in the source's own
#     folder and its include folders, must be found in the source's folder or
#     in a room of the rule, not only in another room.
# Fails with the file, the line and the rule broken.
#
#   SOURCE_DIR  the root of the tree to check (the project root, or a tree
#               of fixtures that breaks the rules on purpose)

cmake_policy(SET CMP0057 NEW)

set(rules
  "core|core"
  "cli|core cli"
  "image/assets|core image/assets"
  "carts|core carts image/assets"
  "formats|core formats"
  "image_format|core carts formats image_format"
  "menu|core carts formats menu"
  "image|core carts formats image_format menu image image/assets"
  "tools|core cli carts formats image_format menu tools image/assets"
  "driver|core cli carts formats image_format menu image image/assets tools driver"
  "machine|core cli formats machine image/assets"
  "preview|core cli formats image_format machine preview"
  "examples|examples image/assets"
  "tests/machine|tests machine image/assets"
  "tests/preview|tests preview machine image/assets")

# Single headers a room may include from a room it otherwise may not: the
# machine reads the loader's header forms and property block to choose a
# C128 board, and nothing else of the image format.
set(allowed_headers
  "machine|image_format/loader_layout.h")

include(${CMAKE_CURRENT_LIST_DIR}/rule_rows.cmake)
zq_rule_names(rules rooms)

# The room of a path relative to the root: the longest room that holds it,
# else its first folder.
function(room_of path out)
  set(best "")
  foreach(room ${rooms})
    string(LENGTH "${room}" n)
    string(LENGTH "${best}" m)
    if((path STREQUAL room OR path MATCHES "^${room}/") AND n GREATER m)
      set(best ${room})
    endif()
  endforeach()
  if(best STREQUAL "")
    string(REGEX REPLACE "/.*$" "" best "${path}")
  endif()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Every folder of the tree that holds 6502 include files, by room.
file(GLOB_RECURSE all_asm RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.inc ${SOURCE_DIR}/*.s)
list(FILTER all_asm EXCLUDE REGEX "^(build|tests/include_rules_fixtures/)")

set(broken "")
foreach(rule ${rules})
  zq_rule_row("${rule}" room allowed)
  string(REPLACE ";" " " allowed_text "${allowed}")

  # The C++ sources of the tests and examples follow their subjects' rooms
  # and are not checked here; their 6502 sources are.
  set(sources "")
  if(NOT room MATCHES "^(tests|examples)")
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
  endif()
  foreach(where ${sources})
    room_of(${where} own)
    if(NOT own STREQUAL room)
      continue()  # a file of a room inside this one
    endif()
    file(STRINGS ${SOURCE_DIR}/${where} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]+)[\">].*$" "\\1" header "${line}")
      room_of(${header} target)
      if(NOT EXISTS ${SOURCE_DIR}/${target} AND NOT target IN_LIST rooms)
        continue()  # a system header such as <sys/stat.h>
      endif()
      if(line MATCHES "<")
        list(APPEND broken "${where}: ${line} (a project header is included with quotes)")
        continue()
      endif()
      if(NOT target IN_LIST allowed AND NOT "${room}|${header}" IN_LIST allowed_headers)
        list(APPEND broken "${where}: ${line} (${room}/ may include only: ${allowed_text})")
      endif()
    endforeach()
  endforeach()

  foreach(where ${all_asm})
    room_of(${where} own)
    if(NOT own STREQUAL room)
      continue()
    endif()
    get_filename_component(dir ${where} DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${where} includes REGEX "^[ \t]*\\.(include|incbin)[ \t]+\"[^\"]+\"")
    foreach(line ${includes})
      string(STRIP "${line}" line)
      string(REGEX REPLACE "^[ \t]*\\.(include|incbin)[ \t]+\"([^\"]+)\".*$" "\\2" name "${line}")
      if(name MATCHES "/")
        get_filename_component(full ${SOURCE_DIR}/${dir}/${name} ABSOLUTE)
        file(RELATIVE_PATH target_path ${SOURCE_DIR} ${full})
        room_of(${target_path} target)
        if(NOT target IN_LIST allowed)
          list(APPEND broken "${where}: ${line} (${room}/ may include only: ${allowed_text})")
        endif()
        continue()
      endif()
      if(EXISTS ${SOURCE_DIR}/${dir}/${name})
        continue()
      endif()
      set(found_allowed FALSE)
      set(found_elsewhere "")
      foreach(candidate ${all_asm})
        get_filename_component(candidate_name ${candidate} NAME)
        if(NOT candidate_name STREQUAL name)
          continue()
        endif()
        room_of(${candidate} target)
        if(target IN_LIST allowed)
          set(found_allowed TRUE)
        else()
          set(found_elsewhere ${candidate})
        endif()
      endforeach()
      if(NOT found_allowed AND found_elsewhere)
        list(APPEND broken "${where}: ${line} (found only in ${found_elsewhere}: ${room}/ may include only: ${allowed_text})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " listing)
  message(FATAL_ERROR "includes across the floors:\n  ${listing}")
endif()
