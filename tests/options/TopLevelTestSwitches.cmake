# cmake -P script: configure the toolkit as the top-level project with each switch that should
# leave the tests out, and check that the build tree holds no tests; then turn the switch on
# again in the same tree and check that the tests are there (so the check can see them).
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

# configure(TREE OPTIONS...): configure TREE; has_tests is set to whether CTest would run tests/.
function(configure tree)
  run_step("configuring with ${ARGN}" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/${tree}
    -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DSHADOWKIT_BENCH=OFF ${ARGN})
  set(testfile ${WORK_DIR}/${tree}/CTestTestfile.cmake)
  set(has_tests OFF)
  if(EXISTS ${testfile})
    file(READ ${testfile} listed)
    if(listed MATCHES "subdirs\\(\"tests\"\\)" OR listed MATCHES "subdirs\\(\"examples\"\\)")
      set(has_tests ON)
    endif()
  endif()
  set(has_tests ${has_tests} PARENT_SCOPE)
  set(step_output "${step_output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
foreach(switch SHADOWKIT_BUILD_TESTS BUILD_TESTING)
  configure(${switch} -D${switch}=OFF)
  if(has_tests)
    message(FATAL_ERROR "-D${switch}=OFF still configured the tests")
  endif()
  if(NOT step_output MATCHES "shadowkit: no tests: ${switch} is OFF")
    message(FATAL_ERROR "-D${switch}=OFF did not say why there are no tests:\n${step_output}")
  endif()
  configure(${switch} -D${switch}=ON)
  if(NOT has_tests)
    message(FATAL_ERROR "-D${switch}=ON after OFF configured no tests")
  endif()
endforeach()
message(STATUS "each switch leaves the tests out, and back on brings them in")
