# The race rules over a hand-built course with a box car: the weather table,
# the set-up per game mode, the rules of each step with their times,
# penalties, calls and phases, and the restart. The announcer, ghost, HUD,
# sounds and the command channel are recording doubles.
grolvane_add_test(grolvane_race_rules_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RaceSetupTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RaceFrameTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RulesDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/RulesNetDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The local car's end of frame over the race phases, screens and choices,
# single and network, against the recording Hud and a recording sound manager;
# the watch choice's autosave and the replay bar's saved replays in the test's
# own folder.
grolvane_add_test(grolvane_race_end_frame_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndFrameTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RulesDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RulesNetDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/../car/SoundDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The network modes' rules with a host and its clients in one process, their
# commands over an in-memory bus and over the real command channel with lost,
# repeated and reordered datagrams.
grolvane_add_test(grolvane_race_multiplayer_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MultiplayerRulesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RulesDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/NetLinkDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
