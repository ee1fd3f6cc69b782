# The culling quadtree, the cell renderer with its headlights (through a
# recording rasteriser), the drawn grid's height and the terrain spline.
grolvane_add_test(grolvane_terrain_drawing_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QuadtreeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TerrainDrawTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TerrainHeightTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TerrainSplineTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The sample terrain drawn by the OpenGL back end: sky and ground, the sun and
# the fog, from a few places and times of day.
grolvane_add_test(grolvane_terrain_render_tests LABEL terrain DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainRenderTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The Glide build's terrain load, cell renderer and terrain clipping, through
# the recording double of that build's rasteriser.
grolvane_add_test(grolvane_terrain_glide_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainClipTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlideTerrainLoadTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
