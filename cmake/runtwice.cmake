# cmake -DPROGRAM=path [-DARGS=a;b] -P runtwice.cmake
# Runs two copies of a test program at the same moment and fails unless both pass.
execute_process(
  COMMAND ${PROGRAM} ${ARGS}
  COMMAND ${PROGRAM} ${ARGS}
  RESULTS_VARIABLE results
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT results STREQUAL "0;0")
  message(FATAL_ERROR "two runs at once gave ${results}:\n${output}")
endif()
message(STATUS "both runs passed")
