# Installs the libraries, their headers, the programs and the textures, and exports the CMake
# package `shadowkit` (find_package(shadowkit) gives the targets shadowkit::math, ...).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(shadowkit_libraries GLOBAL PROPERTY SHADOWKIT_LIBRARIES)
install(TARGETS ${shadowkit_libraries} EXPORT shadowkitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit)

# Only the public headers that each library lists; internal/ folders and base/ stay private.
get_property(public_headers GLOBAL PROPERTY SHADOWKIT_PUBLIC_HEADERS)
foreach(header ${public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit/${folder})
endforeach()

# Every generated header is public (glext/GlEntryPointNames.h, shadowkit_version.h).
install(DIRECTORY ${SHADOWKIT_GENERATED_INCLUDE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit)

# The lab and the screenshot tool find the installed images from bin/ by their own file's path.
foreach(program shadow-lab shadow-screenshot shadow-meshgen texgen texdump glreport)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# bin/shadow-demo is a launcher: the program keeps its relative image paths and runs from a
# folder two levels below share/shadowkit/, where they lead to the installed Textures/.
if(TARGET shadow-demo)
  set(SHADOWKIT_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/shadowkit)
  set(SHADOWKIT_RUN_DIR ${CMAKE_INSTALL_DATADIR}/shadowkit/demo/run)
  file(RELATIVE_PATH SHADOWKIT_BIN_TO_PREFIX /prefix/${CMAKE_INSTALL_BINDIR} /prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/shadow-demo-launcher.in
    ${PROJECT_BINARY_DIR}/launcher/shadow-demo @ONLY)
  install(TARGETS shadow-demo RUNTIME DESTINATION ${SHADOWKIT_PROGRAM_DIR})
  install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/shadow-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY DESTINATION ${SHADOWKIT_RUN_DIR})
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/Textures)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/Textures/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/shadowkit/Textures)
endif()

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/shadowkit)
install(EXPORT shadowkitTargets NAMESPACE shadowkit:: DESTINATION ${config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/shadowkitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/shadowkitConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/shadowkitConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/shadowkitConfig.cmake
  ${PROJECT_BINARY_DIR}/shadowkitConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/FindLibdeflate.cmake
  ${PROJECT_SOURCE_DIR}/cmake/FindIsal.cmake DESTINATION ${config_dir})

# pkg-config's shadowkit.pc beside the CMake package: the static libraries (in one group, as
# texture, files and loaders call each other) and the packages they need.
set(SHADOWKIT_PC_LIBS "")
foreach(library ${shadowkit_libraries})
  get_target_property(kind ${library} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    string(APPEND SHADOWKIT_PC_LIBS " -l${library}")
  endif()
endforeach()
string(STRIP "${SHADOWKIT_PC_LIBS}" SHADOWKIT_PC_LIBS)
file(RELATIVE_PATH SHADOWKIT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" SHADOWKIT_PC_TO_PREFIX "${SHADOWKIT_PC_TO_PREFIX}")
set(SHADOWKIT_PC_REQUIRES "gl glx glu glut x11 libjpeg libpng zlib libarchive libdeflate libisal")
configure_file(${PROJECT_SOURCE_DIR}/cmake/shadowkit.pc.in ${PROJECT_BINARY_DIR}/shadowkit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/shadowkit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
