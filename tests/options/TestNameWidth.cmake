# cmake -P script: every CTest test of the build tree BINARY_DIR has a name of at most MAX_WIDTH
# characters, so that ctest's lines and -R patterns stay readable. The names are GoogleTest's
# (Suite.Case/param-name), as shadowkit_discover_tests registers them.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

run_step("listing the tests" ${CTEST_COMMAND} --test-dir ${BINARY_DIR} -N)
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" listed "${step_output}")
list(LENGTH listed count)
if(count LESS 100)
  message(FATAL_ERROR "only ${count} tests listed:\n${step_output}")
endif()
set(wide "")
foreach(line IN LISTS listed)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  string(LENGTH "${name}" width)
  if(width GREATER MAX_WIDTH)
    string(APPEND wide "  ${width}: ${name}\n")
  endif()
endforeach()
if(wide)
  message(FATAL_ERROR "test names wider than ${MAX_WIDTH} characters:\n${wide}")
endif()
message(STATUS "${count} test names, none wider than ${MAX_WIDTH} characters")
