# The simulated host's API library, shared by its build and the fuzz target.
set(ALLPLAN_HOSTAPI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/hoststate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/mfc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/noi_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/noi_styles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/noi_attributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/noi_arch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/noi_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ifw_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ifw_controls.cpp)
set(ALLPLAN_HOSTAPI_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/include)
