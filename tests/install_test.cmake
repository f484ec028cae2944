# cmake --install puts the executables, their man pages and the builder's
# bash completion under a prefix; cpack -G DEB makes a package that holds
# the same files and installs cleanly with dpkg into a scratch root. Run as
# a test with cmake -P:
#
#   BUILD   the build tree
#   WORK    a scratch folder
#   TOOLS   the executables this build makes (a list)
#   MODE    install or package

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

string(REPLACE "|" ";" TOOLS "${TOOLS}")
set(expected "")
foreach(tool ${TOOLS})
  list(APPEND expected bin/${tool} share/man/man1/${tool}.1)
endforeach()
list(APPEND expected share/bash-completion/completions/zq-builder share/doc/zq-builder/README.md)

# Runs `root`/bin/zq-builder --version: the installed program works.
function(check_runs root)
  execute_process(COMMAND ${root}/bin/zq-builder --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "ZQ-Builder v1.16 \n")
    message(FATAL_ERROR "the installed zq-builder does not run: ${rc} '${out}'")
  endif()
endfunction()

function(check_files root)
  foreach(file ${expected})
    if(NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "not installed: ${file} (under ${root})")
    endif()
  endforeach()
endfunction()

if(MODE STREQUAL "install")
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/root
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${err}")
  endif()
  check_files(${WORK}/root)
  check_runs(${WORK}/root)
  return()
endif()

get_filename_component(cmake_dir ${CMAKE_COMMAND} DIRECTORY)
execute_process(COMMAND ${cmake_dir}/cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}/package
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${out}${err}")
endif()
file(GLOB debs ${WORK}/package/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
foreach(file ${expected})
  string(FIND "${listing}" "./usr/${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not hold /usr/${file}:\n${listing}")
  endif()
endforeach()

# dpkg -i into a scratch root with a database of its own; the root has none
# of the libraries the package depends on.
set(root ${WORK}/root)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
file(WRITE ${root}/var/lib/dpkg/status "")
execute_process(COMMAND dpkg --root=${root} --force-not-root --force-depends --log=${WORK}/dpkg.log -i ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg -i failed: ${out}${err}")
endif()
check_files(${root}/usr)
check_runs(${root}/usr)
