# The race rules over a hand-built course with a box car: the weather table,
# the set-up per game mode, the rules of each step with their times,
# penalties, calls and phases, and the restart. The announcer, ghost, HUD,
# sounds and multiplayer rules are recording doubles.
grolvane_pending_except(rules_pending race ghost hud)
grolvane_add_test(grolvane_race_rules_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RaceSetupTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RaceFrameTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RulesDoubles.cpp
  LIBS ${rules_pending} "$<LINK_GROUP:RESCAN,${GROLVANE_GAME_LIB_LIST}>")
