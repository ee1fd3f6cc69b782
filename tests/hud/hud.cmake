# The Hud's drawing operations through the recording rasteriser.
grolvane_add_test(grolvane_hud_draw_tests LABEL hud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudDrawTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The Hud's configuration from hand-written files, and the big words.
grolvane_add_test(grolvane_hud_config_tests LABEL hud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudConfigTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The race display over game modes and views, and the map overview, through
# the recording rasteriser.
grolvane_add_test(grolvane_hud_race_tests LABEL hud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudRaceTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The replay bar and the confirmation box worked with the scripted mouse and
# keyboard, through the recording rasteriser.
grolvane_add_test(grolvane_hud_replay_tests LABEL hud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudReplayTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The pause menu and the results worked with the scripted mouse and
# keyboard, the results table, the championship standings and the
# multi-car results, through the recording rasteriser.
grolvane_add_test(grolvane_hud_results_tests LABEL hud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudResultsTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
