# grolvane_subsystem(name sources...): one static library per subsystem folder.
# A folder with no sources yet gets an interface library so it can be named
# already; only static libraries are recorded for the programs' link group.
function(grolvane_subsystem name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY GROLVANE_GAME_LIBS ${name})
  else()
    add_library(${name} INTERFACE)
  endif()
endfunction()
