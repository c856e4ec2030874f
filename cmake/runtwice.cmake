# cmake -DPROGRAM=path -DWORK=folder [-DARGS=a;b] -P runtwice.cmake
# Runs two copies of a test program at the same moment and fails unless both pass; the
# report of each copy is written to WORK. The first copy's output goes nowhere, so that it
# never writes into the second one's input.
file(REMOVE ${WORK}/first-run.json ${WORK}/second-run.json)
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" >/dev/null" ${PROGRAM} ${ARGS} --gtest_output=json:${WORK}/first-run.json
  COMMAND ${PROGRAM} ${ARGS} --gtest_output=json:${WORK}/second-run.json
  RESULTS_VARIABLE results
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT results STREQUAL "0;0")
  set(first "")
  set(second "")
  if(EXISTS ${WORK}/first-run.json)
    file(READ ${WORK}/first-run.json first)
  endif()
  if(EXISTS ${WORK}/second-run.json)
    file(READ ${WORK}/second-run.json second)
  endif()
  message(FATAL_ERROR "two runs at once gave ${results}:\n${output}\nfirst:\n${first}\nsecond:\n${second}")
endif()
message(STATUS "both runs passed")
