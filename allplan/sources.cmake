# The plug-in's parts (without the entry file), shared by the plug-in's build and the fuzz target.
set(VANTREL_ALLPLAN_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/layerrecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/keeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/handlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/errorreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandsurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandceiling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandfloor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandverticalcover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandslab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandroof.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/commandwall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/layerstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/freeattributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritenames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritefile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritemaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/favoritewriters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/composition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objectselectconsumer.cpp)
set(VANTREL_ALLPLAN_CORE_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
