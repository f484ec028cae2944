# The test charset-match, run with cmake -P: generates the character set
# into WORK and fails when it differs from the committed source.
#   GENERATOR  zq-make-charset   FONT  the font   COMMITTED  charset_data.cpp
execute_process(COMMAND ${GENERATOR} ${FONT} ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zq-make-charset failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR
    "${COMMITTED} differs from what the generator makes of ${FONT}: "
    "run cmake --build <build> --target charset-rebuild")
endif()
