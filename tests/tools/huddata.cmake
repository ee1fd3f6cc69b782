# The generated HUD data read back: sprite sections, pictures, fonts, big
# words, rival names and the map overview.
grolvane_add_test(grolvane_hud_data_tests LABEL tools DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
