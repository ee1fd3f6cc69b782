# The Glide back end's texture memory, vertices and sorted polygon buffer,
# the car's textures and the menu's texts and preview drawn through it,
# linked as the Glide program is but with the recording Glide in place of
# our Glide 2.x (no display).
set(GROLVANE_GLIDE_RECORDING_LINK "$<LINK_GROUP:RESCAN,${GROLVANE_GLIDE_GAME_LIB_LIST},grolvane_glide_recorder>")
grolvane_add_test(grolvane_glide_back_end_tests LABEL glide
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideTextureMemoryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SortBufferTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlideCarTexturesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlideMenuTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
# The sample terrain loaded by the Glide build on a small board.
grolvane_add_test(grolvane_glide_terrain_textures_tests LABEL glide DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideTerrainTexturesDataTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
# The engine's loading bar over the sample race's load, in 5-6-5 through
# the frame buffer; the menu's frames before and after the sample race.
grolvane_add_test(grolvane_glide_loading_bar_tests LABEL glide DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideLoadingBarDataTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlideMenuAfterRaceDataTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
