# zq_6502_programs(<name> INCLUDE_DIRS <dir>... PROGRAMS <source> <config> <binary> ...)
#
# For 6502 programs whose assembled binaries are committed beside their
# sources: creates the target <name>-rebuild, which assembles every source
# with ca65, links it with ld65 and its linker configuration and replaces
# the committed binary when it differs, and (with ZQ_TESTS) the test
# <name>-match, which assembles them into the build directory and fails
# when a committed binary differs from what its source gives, or when ca65
# or ld65 cannot be found. Building the tool itself needs neither.

function(zq_6502_programs name)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/assemble_programs.cmake)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;PROGRAMS" ${ARGN})
  list(LENGTH ARG_PROGRAMS count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "zq_6502_programs(${name}): PROGRAMS takes triples of source, config, binary")
  endif()
  # The lists go through the command line as one argument each.
  string(REPLACE ";" "|" programs "${ARG_PROGRAMS}")
  string(REPLACE ";" "|" include_dirs "${ARG_INCLUDE_DIRS}")
  set(args
    -DINCLUDE_DIRS=${include_dirs}
    -DPROGRAMS=${programs})

  add_custom_target(${name}-rebuild
    COMMAND ${CMAKE_COMMAND} -DMODE=rebuild
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-rebuild ${args}
            -P ${script}
    COMMENT "Assembling the ${name} programs into their committed binaries"
    VERBATIM)

  if(ZQ_TESTS)
    add_test(NAME ${name}-match
      COMMAND ${CMAKE_COMMAND} -DMODE=check
              -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-match ${args}
              -P ${script})
  endif()
endfunction()
