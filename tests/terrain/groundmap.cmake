# The physics ground map: samplers and material tables on hand-built grids,
# loading from small files, and the sample event's generated ground.

grolvane_add_test(grolvane_terrain_groundmap_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GroundMapSamplerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GroundMapLoadTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_terrain_groundmap_data_tests LABEL terrain DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GroundMapDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
