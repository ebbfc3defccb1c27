# The one version of the project (project(VERSION) in the top CMakeLists.txt), published as the
# generated header "shadowkit_version.h" through the interface target shadowkit::version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
  ${SHADOWKIT_GENERATED_INCLUDE_DIR}/shadowkit_version.h @ONLY)
add_library(shadowkit_version INTERFACE)
add_library(shadowkit::version ALIAS shadowkit_version)
set_target_properties(shadowkit_version PROPERTIES EXPORT_NAME version)
target_include_directories(shadowkit_version INTERFACE
  $<BUILD_INTERFACE:${SHADOWKIT_GENERATED_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:include/shadowkit>)
set_property(GLOBAL APPEND PROPERTY SHADOWKIT_LIBRARIES shadowkit_version)
