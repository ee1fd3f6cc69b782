# The sample event raced from Engine::Load to the results with a driver
# script under a fake clock, the best-time file it leaves, and frames of the
# event in several weathers.
grolvane_add_test(grolvane_race_scripted_tests LABEL race DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptedRaceTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# A race through Engine::Frame with a stalled frame, left through the pause
# menu and its confirmation box; the autosave it leaves, chosen as the menu
# chooses a replay, plays the race back state for state; a replay kept with
# the bar's save is chosen and played from its start.
grolvane_add_test(grolvane_race_replay_round_trip_tests LABEL race DISPLAY DATA TIMEOUT 300
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RaceReplayRoundTripTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The network terrain's five events loaded by a host with its computer
# players, and what each course carries for its game.
grolvane_add_test(grolvane_race_network_events_tests LABEL race DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkEventsTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
