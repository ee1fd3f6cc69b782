# The sample event raced from Engine::Load to the results with a driver
# script under a fake clock, the best-time file it leaves, and frames of the
# event in several weathers.
grolvane_add_test(grolvane_race_scripted_tests LABEL race DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptedRaceTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
