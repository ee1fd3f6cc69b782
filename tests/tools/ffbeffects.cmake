# The generated force-feedback effects read back with the game's readers.
grolvane_add_test(grolvane_ffbeffects_data_tests LABEL tools DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FfbEffectsDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
