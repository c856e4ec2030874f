# RapidJSON and Boost are Debian's header-only packages (rapidjson-dev, libboost-dev).
# Natively they are found as installed; for the Windows cross build an include folder
# holding links to just those two trees keeps glibc's headers off the mingw path.
if(CMAKE_CROSSCOMPILING)
  set(_hdr ${CMAKE_BINARY_DIR}/thirdparty-include)
  file(MAKE_DIRECTORY ${_hdr})
  foreach(tree rapidjson boost)
    if(NOT EXISTS /usr/include/${tree})
      message(FATAL_ERROR "/usr/include/${tree} is missing: install rapidjson-dev and libboost-dev")
    endif()
    file(CREATE_LINK /usr/include/${tree} ${_hdr}/${tree} SYMBOLIC)
  endforeach()
  add_library(deps_rapidjson INTERFACE)
  target_include_directories(deps_rapidjson SYSTEM INTERFACE ${_hdr})
  add_library(deps_boost INTERFACE)
  target_include_directories(deps_boost SYSTEM INTERFACE ${_hdr})
else()
  find_package(RapidJSON CONFIG REQUIRED)
  add_library(deps_rapidjson INTERFACE)
  target_include_directories(deps_rapidjson SYSTEM INTERFACE ${RapidJSON_INCLUDE_DIRS})
  find_package(Boost REQUIRED)
  add_library(deps_boost INTERFACE)
  target_link_libraries(deps_boost INTERFACE Boost::headers)
endif()
add_library(deps::rapidjson ALIAS deps_rapidjson)
add_library(deps::boost ALIAS deps_boost)

# RapidJSON's SIMD scanning, one setting for every target (its templates must be alike in
# every translation unit). Its aligned 16-byte reads may pass a string's end within the
# same block, which the sanitizers report, so sanitizer and fuzzing builds go without.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT VANTREL_SANITIZE AND NOT VANTREL_FUZZ)
  add_compile_definitions(RAPIDJSON_SSE2)
endif()
