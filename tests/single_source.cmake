# Facts that live in one place, checked as a test with cmake -P:
#   bank geometry  the window and hole taken from CPU addresses and the step
#                  over the hole and the bank tail are written only in
#                  image_format/bank_geometry.cpp
#   CRT boards     the hardware-type numbers are written only in the table
#                  of formats/crt_hardware.h: no source compares or sets a
#                  hardware type or a revision with a number of its own
#   program sizes  the PRG size of each embedded program is written only in
#                  the table of tests/image/assets_test.cpp (the ld65
#                  configurations, which that test checks against the table,
#                  hold the ROM areas' sizes: only their comments are read)
# Fails with the file, the line and the fact found in a second place.
#
#   SOURCE_DIR  the project root

set(source_folders core carts driver menu formats image_format image tools machine)
set(sources "")
foreach(folder ${source_folders})
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND sources ${found})
endforeach()

set(broken "")

# Lines of `files` matching `regex`, other than in `home`, go to `broken`;
# `home` must hold at least one, so that the check cannot pass on a rename.
function(only_in home regex what files)
  set(seen_home FALSE)
  foreach(source ${files})
    file(STRINGS ${source} lines REGEX "${regex}")
    if(NOT lines)
      continue()
    endif()
    file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
    if(where STREQUAL home)
      set(seen_home TRUE)
      continue()
    endif()
    foreach(line ${lines})
      string(STRIP "${line}" line)
      if(line MATCHES "^//")
        continue()  # a comment may name the fact
      endif()
      string(REPLACE ";" "," line "${line}")
      list(APPEND broken "${where}: ${line} (${what} belongs in ${home})")
    endforeach()
  endforeach()
  if(NOT seen_home)
    list(APPEND broken "${home}: no ${what} found there")
  endif()
  set(broken ${broken} PARENT_SCOPE)
endfunction()

# The bank geometry.
set(field "[A-Za-z_.>-]*")
only_in(image_format/bank_geometry.cpp "bankUB *- *${field}bankLB" "the bank window" "${sources}")
only_in(image_format/bank_geometry.cpp "gap0_UB *- *${field}gap0_LB" "the hole's size" "${sources}")
only_in(image_format/bank_geometry.cpp "gap0_[LU]B *- *${field}bankLB" "the hole's place" "${sources}")
only_in(image_format/bank_geometry.cpp "prop::kBank|prop::kGap0" "reading the property block's window" "${sources}")
only_in(image_format/bank_geometry.cpp "gapEnd *- " "the step over the hole" "${sources}")
only_in(image_format/bank_geometry.cpp "bankSizeP *- *${field}[Oo]ff" "the step over the bank tail" "${sources}")

# The CRT boards.
only_in(formats/crt_hardware.h "CrtBoardInfo kCrtBoards" "the table of CRT boards" "${sources}")
only_in(formats/crt_hardware.h "CrtList::k[A-Za-z0-9]+, [0-9]+, [0-9]+," "a hardware-type number" "${sources}")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX
       "[a-z]\\.hardwareType *= *[0-9]|[Hh]ardware[Tt]ype *(==|!=) *[0-9]|[Hh]w[Tt]ype *(=|==|!=) *[0-9]|crt[A-Za-z_]*[.>]revision *(==|!=) *[0-9]|{ *[0-9]+ *, *\"[^\"]*\" *, *Create")
  file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(REPLACE ";" "," line "${line}")
    list(APPEND broken "${where}: ${line} (a hardware-type number or revision of its own: name the board of formats/crt_hardware.h)")
  endforeach()
endforeach()

# The program sizes.
set(table ${SOURCE_DIR}/tests/image/assets_test.cpp)
file(STRINGS ${table} rows REGEX "EmbeddedProgram::k[A-Za-z0-9_]+, [0-9]+,")
set(sizes "")
foreach(row ${rows})
  string(REGEX REPLACE ".*EmbeddedProgram::k[A-Za-z0-9_]+, ([0-9]+),.*" "\\1" size "${row}")
  list(APPEND sizes ${size})
endforeach()
list(REMOVE_DUPLICATES sizes)
list(JOIN sizes "|" any_size)
list(LENGTH sizes count)
if(count EQUAL 0)
  list(APPEND broken "tests/image/assets_test.cpp: no program sizes found in the table")
endif()
# Every text file of the tree, build folders left out.
set(patterns *.h *.cpp *.s *.inc *.cmake *.txt *.md *.csv *.sh *.cfg)
set(texts "")
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(top ${tops})
  if(top MATCHES "^(build.*|\\..*)$")
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${top})
    set(globs "")
    foreach(pattern ${patterns})
      list(APPEND globs ${SOURCE_DIR}/${top}/${pattern})
    endforeach()
    file(GLOB_RECURSE found ${globs})
    list(APPEND texts ${found})
  else()
    foreach(pattern ${patterns})
      string(REPLACE "*" ".*" pattern_regex "${pattern}")
      if(top MATCHES "^${pattern_regex}$")
        list(APPEND texts ${SOURCE_DIR}/${top})
      endif()
    endforeach()
  endif()
endforeach()
foreach(text ${texts})
  file(RELATIVE_PATH where ${SOURCE_DIR} ${text})
  if(text STREQUAL table)
    continue()
  endif()
  # In a linker configuration only the comments: its areas are checked.
  set(only "")
  if(where MATCHES "\\.cfg$")
    set(only "^[ \t]*#.*")
  endif()
  file(STRINGS ${text} lines REGEX "${only}(^|[^0-9A-Za-z_$.])(${any_size})([^0-9A-Za-z_]|$)")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(REPLACE ";" "," line "${line}")
    list(APPEND broken "${where}: ${line} (a program size belongs in the table of tests/image/assets_test.cpp)")
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " listing)
  message(FATAL_ERROR "facts written in a second place:\n  ${listing}")
endif()
