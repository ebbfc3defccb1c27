# Installs the libraries, their headers, the programs and the textures, and exports the CMake
# package `shadowkit` (find_package(shadowkit) gives the targets shadowkit::math, ...).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(shadowkit_libraries GLOBAL PROPERTY SHADOWKIT_LIBRARIES)
install(TARGETS ${shadowkit_libraries} EXPORT shadowkitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit)

foreach(folder base math mesh shadow glext files texture loaders demo)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit/${folder}
    FILES_MATCHING PATTERN "*.h"
    PATTERN "*Testing.h" EXCLUDE)
endforeach()

install(FILES ${SHADOWKIT_GENERATED_INCLUDE_DIR}/glext/GlEntryPointNames.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit/glext)
install(FILES ${SHADOWKIT_GENERATED_INCLUDE_DIR}/shadowkit_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/shadowkit)

foreach(program shadow-demo shadow-lab texdump glreport)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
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
  ${PROJECT_SOURCE_DIR}/cmake/FindLibdeflate.cmake DESTINATION ${config_dir})
