# cmake -P script: configure the parent project in parent/ with the toolkit in SOURCE_DIR taken
# in by FetchContent and by add_subdirectory (its checks run at configure time), then build the
# add_subdirectory one's consumer and run it on the toolkit's images.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
foreach(how FetchContent add_subdirectory)
  run_step("configuring the parent (${how})" ${CMAKE_COMMAND} -S ${PARENT_DIR}
    -B ${WORK_DIR}/${how} -G ${GENERATOR} -DHOW=${how} -DSHADOWKIT_SOURCE=${SOURCE_DIR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER})
endforeach()
run_step("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/add_subdirectory
  --target texture-consumer)
run_step("running the consumer" ${WORK_DIR}/add_subdirectory/texture-consumer ${SOURCE_DIR}/Textures)
set(expected "oak.bmp: 256x256, 3 components\nOxidated.jpg: 512x512, 3 components\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the consumer printed:\n${step_output}\ninstead of:\n${expected}")
endif()
message(STATUS "taken in by FetchContent and add_subdirectory, consumed")
