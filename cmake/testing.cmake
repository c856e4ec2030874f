# GoogleTest: Debian's package natively, built from its sources for Windows.
if(VANTREL_TESTS AND NOT VANTREL_FUZZ)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

# vantrel_add_test(NAME name SOURCES ... LIBRARIES ... [LOCKS lock...] [TIMEOUT s])
# One test executable, run by ctest (under wine in the Windows build), with the main
# function of cmake/testmain.cpp: on Linux every test program has a pipe folder of its
# own. Tests that use the one pipe name take the lock "BrowserPipe" so that they never
# run at once under one wineserver; the Linux pipes need no lock.
function(vantrel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBRARIES;LOCKS" ${ARGN})
  if(NOT VANTREL_TESTS OR VANTREL_FUZZ)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testmain.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} platform GTest::gtest)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LOCKS AND WIN32)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()
