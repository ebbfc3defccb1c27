# The public headers, one absolute path a line, for scripts/docs (the API reference is made from
# exactly what is installed): every library's PUBLIC_HEADERS and the generated headers.
get_property(shadowkit_public_headers GLOBAL PROPERTY SHADOWKIT_PUBLIC_HEADERS)
set(shadowkit_docs_inputs "")
foreach(header ${shadowkit_public_headers})
  if(header MATCHES "\\.h$")
    string(APPEND shadowkit_docs_inputs "${PROJECT_SOURCE_DIR}/${header}\n")
  endif()
endforeach()
file(GLOB_RECURSE shadowkit_generated_headers ${SHADOWKIT_GENERATED_INCLUDE_DIR}/*.h)
foreach(header ${shadowkit_generated_headers})
  string(APPEND shadowkit_docs_inputs "${header}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/shadowkit-public-headers.txt "${shadowkit_docs_inputs}")
