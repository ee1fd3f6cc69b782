# The generated textures each game build reads under its own name.
grolvane_add_test(grolvane_build_twin_textures_tests LABEL tools DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BuildTwinTexturesTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
