# The plug-in's parts (without the entry file), shared by the plug-in's build and the fuzz target.
set(VANTREL_ALLPLAN_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/layerrecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/keeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/handlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/errorreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/layerstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/freeattributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritenames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritemaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objectselectconsumer.cpp)
set(VANTREL_ALLPLAN_CORE_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
