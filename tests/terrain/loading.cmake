# Terrain data and files, loading and lighting, the sky dome and the samplers,
# on small hand-built terrains; and the sample terrain of the generated data.

grolvane_add_test(grolvane_terrain_loading_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainLoadingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TerrainLightingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TerrainSamplerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_terrain_loading_data_tests LABEL terrain DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainLoadingDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
