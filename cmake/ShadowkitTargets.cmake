# Shared compile settings and small helpers for the toolkit's targets.

add_library(shadowkit_options INTERFACE)
target_compile_options(shadowkit_options INTERFACE -Wall -Wextra)
if(SHADOWKIT_SANITIZE)
  target_compile_options(shadowkit_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(shadowkit_options INTERFACE -fsanitize=address,undefined)
endif()
if(SHADOWKIT_SANITIZE_THREAD)
  if(SHADOWKIT_SANITIZE OR SHADOWKIT_FUZZ)
    message(FATAL_ERROR "SHADOWKIT_SANITIZE_THREAD cannot be combined with AddressSanitizer")
  endif()
  target_compile_options(shadowkit_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(shadowkit_options INTERFACE -fsanitize=thread)
endif()
if(SHADOWKIT_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's own main.
  target_compile_options(shadowkit_options INTERFACE -g
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(shadowkit_options INTERFACE -fsanitize=address,undefined)
endif()

# Headers made at configure time, included like the others ("glext/GlEntryPointNames.h").
set(SHADOWKIT_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)

# shadowkit_library(NAME [EXCLUDE files...] [PUBLIC_HEADERS headers...] [INTERNAL]): static library
# shadowkit_NAME, alias shadowkit::NAME, from every .cpp of the calling folder but the excluded
# ones. Headers are included as "NAME/Header.h" from the source root (include/shadowkit once
# installed). PUBLIC_HEADERS is the folder's API, the only headers installed: it must name every
# header of the folder itself, as private headers live in NAME/internal/. INTERNAL marks a
# folder whose headers are all private (base/); its library is still installed for linking.
function(shadowkit_library name)
  cmake_parse_arguments(ARG "INTERNAL" "" "EXCLUDE;PUBLIC_HEADERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  if(ARG_PUBLIC_HEADERS)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.def)
    set(listed ${ARG_PUBLIC_HEADERS})
    list(SORT headers)
    list(SORT listed)
    if(NOT headers STREQUAL listed)
      message(FATAL_ERROR "${name}/: the headers beside the sources (${headers}) must be the "
        "PUBLIC_HEADERS (${listed}); private headers belong in ${name}/internal/")
    endif()
    foreach(header ${ARG_PUBLIC_HEADERS})
      set_property(GLOBAL APPEND PROPERTY SHADOWKIT_PUBLIC_HEADERS ${name}/${header})
    endforeach()
  endif()
  add_library(shadowkit_${name} STATIC ${sources})
  add_library(shadowkit::${name} ALIAS shadowkit_${name})
  set_target_properties(shadowkit_${name} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(shadowkit_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/shadowkit>)
  target_link_libraries(shadowkit_${name} PUBLIC $<BUILD_INTERFACE:shadowkit_options>)
  set_property(GLOBAL APPEND PROPERTY SHADOWKIT_LIBRARIES shadowkit_${name})
endfunction()
