# cmake -P script: every CTest test of the build tree BINARY_DIR has a name of at most MAX_WIDTH
# characters, so that ctest's lines and -R patterns stay readable. The names are GoogleTest's
# (Suite.Case/param-name), as shadowkit_discover_tests registers them.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

# ctest run on BINARY_DIR itself, even with -N, rewrites BINARY_DIR/Testing/Temporary/LastTest.log,
# the log of the run this test is part of, from which scripts/test counts the skipped tests. The
# listing runs on LISTING_DIR instead, whose CTestTestfile.cmake only names BINARY_DIR, so that
# its log goes into LISTING_DIR/Testing.
set(own_log ${LISTING_DIR}/Testing/Temporary/LastTest.log)
file(REMOVE ${own_log})
file(WRITE ${LISTING_DIR}/CTestTestfile.cmake "subdirs(\"${BINARY_DIR}\")\n")
run_step("listing the tests" ${CTEST_COMMAND} --test-dir ${LISTING_DIR} -N)
if(NOT EXISTS ${own_log})
  message(FATAL_ERROR "ctest wrote no log into ${LISTING_DIR}/Testing: it may have rewritten the run's own")
endif()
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
