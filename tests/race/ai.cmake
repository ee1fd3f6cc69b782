# The announcer's phrase choice against a recording sound seam.
grolvane_add_test(grolvane_race_speech_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpeechPickerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The computer driver's step on an in-memory height map, its configuration
# and navigation files in a scratch folder.
grolvane_add_test(grolvane_race_ai_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AiDriverTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
