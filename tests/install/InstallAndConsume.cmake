# cmake -P script: install BUILD_DIR into WORK_DIR/prefix, check what was installed, build the
# consumer project in CONSUMER_DIR against it and run it and the installed texdump.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunStep.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run_step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

include(GNUInstallDirs)
foreach(installed
    ${CMAKE_INSTALL_BINDIR}/texdump
    ${CMAKE_INSTALL_BINDIR}/shadow-demo
    ${CMAKE_INSTALL_LIBEXECDIR}/shadowkit/shadow-demo
    ${CMAKE_INSTALL_DATADIR}/shadowkit/demo/run
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig/shadowkit.pc
    include/shadowkit/shadowkit_version.h
    ${CMAKE_INSTALL_BINDIR}/glreport
    ${CMAKE_INSTALL_BINDIR}/shadow-lab
    ${CMAKE_INSTALL_BINDIR}/shadow-screenshot
    ${CMAKE_INSTALL_BINDIR}/shadow-meshgen
    ${CMAKE_INSTALL_BINDIR}/texgen
    ${CMAKE_INSTALL_LIBEXECDIR}/shadowkit/shadowkit-rar-helper
    ${CMAKE_INSTALL_DATADIR}/shadowkit/Textures/oak.bmp
    ${CMAKE_INSTALL_DATADIR}/shadowkit/Textures/Oxidated.jpg
    include/shadowkit/files/FileSources.h
    include/shadowkit/loaders/BmpLoader.h
    include/shadowkit/texture/TextureObjects.h)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
# The headers installed are the public ones, exactly.
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include/shadowkit ${prefix}/include/shadowkit/*)
file(STRINGS ${PUBLIC_HEADERS_FILE} public_headers)
list(SORT installed_headers)
list(SORT public_headers)
if(NOT installed_headers STREQUAL public_headers)
  message(FATAL_ERROR "installed headers:\n${installed_headers}\ninstead of the public ones:\n${public_headers}")
endif()

file(GLOB_RECURSE config ${prefix}/*/shadowkitConfig.cmake)
if(NOT config)
  message(FATAL_ERROR "no shadowkitConfig.cmake under ${prefix}")
endif()

set(textures ${prefix}/${CMAKE_INSTALL_DATADIR}/shadowkit/Textures)
run_step("configuring the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build
  -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run_step("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)

run_step("running the consumer" ${WORK_DIR}/build/texture-consumer ${textures})
set(expected "oak.bmp: 256x256, 3 components\nOxidated.jpg: 512x512, 3 components\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the consumer printed:\n${step_output}\ninstead of:\n${expected}")
endif()

run_step("running the installed texdump" ${prefix}/${CMAKE_INSTALL_BINDIR}/texdump ${textures}/oak.bmp)
set(expected "${textures}/oak.bmp: 256x256, 3 components, format 0x1907, 1 levels, uncompressed, 196608 bytes\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the installed texdump printed:\n${step_output}\ninstead of:\n${expected}")
endif()
# A RAR member through the installed library, installed away from its configured prefix: with
# no variable (the helper built into the library), from the consumer's build folder and from the
# prefix's bin/; and with the installed helper named by its variable.
set(helper ${prefix}/${CMAKE_INSTALL_LIBEXECDIR}/shadowkit/shadowkit-rar-helper)
set(archive ${CMAKE_CURRENT_LIST_DIR}/hello.rar)
set(expected "notes\\hello.txt: 25 bytes: hello from a RAR archive\n")
run_step("running the RAR consumer" ${CMAKE_COMMAND} -E env --unset=SHADOWKIT_RAR_HELPER
  ${WORK_DIR}/build/rar-consumer ${archive} "notes\\hello.txt")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the RAR consumer printed:\n${step_output}\ninstead of:\n${expected}")
endif()
run_step("running the RAR consumer with the helper named" ${CMAKE_COMMAND} -E env SHADOWKIT_RAR_HELPER=${helper}
  ${WORK_DIR}/build/rar-consumer ${archive} "notes\\hello.txt")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the RAR consumer with the helper named printed:\n${step_output}\ninstead of:\n${expected}")
endif()
file(COPY ${WORK_DIR}/build/rar-consumer DESTINATION ${prefix}/${CMAKE_INSTALL_BINDIR})
run_step("running the RAR consumer from the prefix" ${CMAKE_COMMAND} -E env --unset=SHADOWKIT_RAR_HELPER
  ${prefix}/${CMAKE_INSTALL_BINDIR}/rar-consumer ${archive} "notes\\hello.txt")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the RAR consumer in the prefix printed:\n${step_output}\ninstead of:\n${expected}")
endif()
# The same consumer built with the flags pkg-config gives.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  run_step("pkg-config" ${PKG_CONFIG} --cflags --libs shadowkit)
  string(STRIP "${step_output}" pkg_flags)
  separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
  separate_arguments(consumer_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
  run_step("building the pkg-config consumer" ${CXX_COMPILER} -std=c++17 ${consumer_flags}
    ${CONSUMER_DIR}/main.cpp -o ${WORK_DIR}/pkg-config-consumer ${pkg_flags})
  run_step("running the pkg-config consumer" ${WORK_DIR}/pkg-config-consumer ${textures})
  set(expected "oak.bmp: 256x256, 3 components\nOxidated.jpg: 512x512, 3 components\n")
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "the pkg-config consumer printed:\n${step_output}")
  endif()
  run_step("building the pkg-config RAR consumer" ${CXX_COMPILER} -std=c++17 ${consumer_flags}
    ${CONSUMER_DIR}/rar_consumer.cpp -o ${WORK_DIR}/pkg-config-rar-consumer ${pkg_flags})
  run_step("running the pkg-config RAR consumer" ${CMAKE_COMMAND} -E env --unset=SHADOWKIT_RAR_HELPER
    ${WORK_DIR}/pkg-config-rar-consumer ${archive} "notes\\hello.txt")
  set(expected "notes\\hello.txt: 25 bytes: hello from a RAR archive\n")
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "the pkg-config RAR consumer printed:\n${step_output}")
  endif()
endif()

# The installed shadow-demo is a launcher that finds the installed images from any folder.
set(launcher ${prefix}/${CMAKE_INSTALL_BINDIR}/shadow-demo)
run_step("the launcher's --help" ${launcher} --help)
# Without a display: the program's one line with the xvfb-run hint, status 1.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${launcher}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err STREQUAL
   "shadow-demo: no X display (DISPLAY is not set); without a screen, run it as: xvfb-run -a shadow-demo\n")
  message(FATAL_ERROR "the installed shadow-demo without a display ended with ${status}:\n${out}\n${err}")
endif()
# On an X server of its own: the demo tests look for the demo's window by its title.
find_program(XVFB_RUN xvfb-run)
find_program(TIMEOUT timeout)
if(XVFB_RUN AND TIMEOUT)
  file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
  execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 640x480x24" ${TIMEOUT} 4 ${launcher}
    WORKING_DIRECTORY ${WORK_DIR}/elsewhere RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  # 124: still running when timeout ended it.
  if(NOT status EQUAL 124 OR err MATCHES "Cannot load|No loader")
    message(FATAL_ERROR "the installed shadow-demo, started elsewhere, ended with ${status}:\n${out}\n${err}")
  endif()
endif()
# The installed shadow-lab and shadow-screenshot find the installed images from any folder, and
# still after the prefix is moved; a copy of the lab outside the prefix says it found none.
set(bin ${prefix}/${CMAKE_INSTALL_BINDIR})
run_step("the installed shadow-meshgen" ${bin}/shadow-meshgen cube ${WORK_DIR}/cube.obj)
run_step("the installed texgen" ${bin}/texgen ${WORK_DIR}/generated/textures)
if(NOT EXISTS ${WORK_DIR}/generated/textures/oak.bmp)
  message(FATAL_ERROR "the installed texgen wrote no oak.bmp into a folder it was to create")
endif()
if(XVFB_RUN)
  set(no_leak_check "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0")
  # run_installed(NAME EXPECT_FOUND PROGRAM ARGS...): on a virtual X server of its own, from elsewhere/.
  function(run_installed name expect_found)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=GALLIUM_DRIVER ${no_leak_check}
      ${XVFB_RUN} -a -s "-screen 0 640x480x24" ${ARGN}
      WORKING_DIRECTORY ${WORK_DIR}/elsewhere RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name} ended with ${status}:\n${out}\n${err}")
    endif()
    if(expect_found AND err MATCHES "are in none of|Cannot load|No loader|untextured")
      message(FATAL_ERROR "${name} did not find the installed images:\n${err}")
    endif()
    if(NOT expect_found AND NOT err MATCHES "oak.bmp and Oxidated.jpg are in none of")
      message(FATAL_ERROR "${name} did not say that it found no images:\n${err}")
    endif()
  endfunction()
  run_installed("the installed shadow-lab" TRUE ${bin}/shadow-lab --frames 1 --screenshot lab.png)
  run_installed("the installed shadow-screenshot" TRUE ${bin}/shadow-screenshot demo.tga)
  foreach(picture lab.png demo.tga)
    if(NOT EXISTS ${WORK_DIR}/elsewhere/${picture})
      message(FATAL_ERROR "no ${picture} written")
    endif()
  endforeach()
  file(COPY ${bin}/shadow-lab DESTINATION ${WORK_DIR}/loose)
  run_installed("a copy of shadow-lab outside the prefix" FALSE ${WORK_DIR}/loose/shadow-lab --frames 1)
  file(RENAME ${prefix} ${WORK_DIR}/moved)
  run_installed("shadow-lab in a moved prefix" TRUE ${WORK_DIR}/moved/${CMAKE_INSTALL_BINDIR}/shadow-lab --frames 1)
endif()
message(STATUS "installed, found with find_package(shadowkit) and pkg-config, consumed")
