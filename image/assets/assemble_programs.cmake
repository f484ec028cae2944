# Assembles 6502 programs with ca65 and ld65 (run with cmake -P).
#
#   MODE         check: fail when a committed binary differs from what its
#                source gives; rebuild: replace the committed binaries that
#                differ
#   WORK_DIR     directory for objects and freshly linked binaries
#   INCLUDE_DIRS directories searched for .include files after the source's
#                own: dir|dir...
#   PROGRAMS     source|config|binary|source|config|binary...
#
# Missing ca65 or ld65 is an error in both modes, never a skip.

if(NOT MODE STREQUAL "check" AND NOT MODE STREQUAL "rebuild")
  message(FATAL_ERROR "MODE must be check or rebuild, not '${MODE}'")
endif()

find_program(CA65 ca65)
find_program(LD65 ld65)
if(NOT CA65 OR NOT LD65)
  message(FATAL_ERROR "ca65 and ld65 (cc65) are needed to assemble the 6502 programs")
endif()

string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
set(include_args "")
foreach(dir ${include_dirs})
  list(APPEND include_args -I ${dir})
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(differing "")
while(programs)
  list(POP_FRONT programs source config binary)
  get_filename_component(stem ${source} NAME_WE)
  get_filename_component(source_dir ${source} DIRECTORY)
  get_filename_component(binary_name ${binary} NAME)
  set(object ${WORK_DIR}/${stem}.o)
  set(fresh ${WORK_DIR}/${binary_name})

  execute_process(
    COMMAND ${CA65} --cpu 6502 -I ${source_dir} ${include_args} -o ${object} ${source}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ca65 failed on ${source}")
  endif()
  execute_process(
    COMMAND ${LD65} -C ${config} -o ${fresh} ${object}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ld65 failed on ${source} with ${config}")
  endif()

  if(EXISTS ${binary})
    file(SHA256 ${binary} committed_hash)
  else()
    set(committed_hash "none")
  endif()
  file(SHA256 ${fresh} fresh_hash)
  if(NOT committed_hash STREQUAL fresh_hash)
    if(MODE STREQUAL "rebuild")
      configure_file(${fresh} ${binary} COPYONLY)
      message(STATUS "rebuilt ${binary}")
    else()
      list(APPEND differing ${binary})
    endif()
  endif()
endwhile()

if(differing)
  list(JOIN differing "\n  " listing)
  message(FATAL_ERROR
    "committed binaries differ from their sources (run the rebuild target):\n  ${listing}")
endif()
