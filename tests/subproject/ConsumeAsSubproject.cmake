# cmake -P script: configure the parent project in parent/ with the toolkit in SOURCE_DIR taken
# in by FetchContent and by add_subdirectory (its checks run at configure time), then build the
# add_subdirectory one's consumer and run it on the toolkit's images, and both ones' RAR consumer
# on a committed archive, with no helper named. With SANITIZE_FLAGS, the parent is configured
# once, with those flags in CMAKE_CXX_FLAGS as a project sanitizes itself, and only its RAR
# consumer is built and run.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

set(archive ${CMAKE_CURRENT_LIST_DIR}/../install/hello.rar)
set(rar_expected "notes\\hello.txt: 25 bytes: hello from a RAR archive\n")
# Builds and runs the RAR consumer of the parent configured in WORK_DIR/how.
function(read_rar how)
  run_step("building the RAR consumer (${how})" ${CMAKE_COMMAND} --build ${WORK_DIR}/${how} --target rar-consumer)
  run_step("running the RAR consumer (${how})" ${CMAKE_COMMAND} -E env --unset=SHADOWKIT_RAR_HELPER
    ${WORK_DIR}/${how}/rar-consumer ${archive} "notes\\hello.txt")
  if(NOT step_output STREQUAL rar_expected)
    message(FATAL_ERROR "the RAR consumer (${how}) printed:\n${step_output}\ninstead of:\n${rar_expected}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(launchers "")
if(LAUNCHER)
  set(launchers -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(SANITIZE_FLAGS)
  run_step("configuring the sanitized parent" ${CMAKE_COMMAND} -S ${PARENT_DIR}
    -B ${WORK_DIR}/sanitized -G ${GENERATOR} -DSHADOWKIT_SOURCE=${SOURCE_DIR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER} ${launchers}
    "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_C_FLAGS=${SANITIZE_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}")
  read_rar(sanitized)
  # The helper that read it was built with the flags (under its usual address-space limit,
  # AddressSanitizer could not have run).
  file(STRINGS ${WORK_DIR}/sanitized/shadowkit/libexec/shadowkit/shadowkit-rar-helper asan_calls
    REGEX "__asan_init" LIMIT_COUNT 1)
  if(NOT asan_calls)
    message(FATAL_ERROR "the RAR helper was built without the sanitizer flags")
  endif()
  message(STATUS "taken in with sanitizer flags, RAR member read")
  return()
endif()
foreach(how FetchContent add_subdirectory)
  run_step("configuring the parent (${how})" ${CMAKE_COMMAND} -S ${PARENT_DIR}
    -B ${WORK_DIR}/${how} -G ${GENERATOR} -DHOW=${how} -DSHADOWKIT_SOURCE=${SOURCE_DIR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER} ${launchers})
  read_rar(${how})
endforeach()
run_step("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/add_subdirectory
  --target texture-consumer)
run_step("running the consumer" ${WORK_DIR}/add_subdirectory/texture-consumer ${SOURCE_DIR}/Textures)
set(expected "oak.bmp: 256x256, 3 components\nOxidated.jpg: 512x512, 3 components\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the consumer printed:\n${step_output}\ninstead of:\n${expected}")
endif()
message(STATUS "taken in by FetchContent and add_subdirectory, consumed")
