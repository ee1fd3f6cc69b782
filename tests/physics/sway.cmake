# Camera sway and self-righting: the sway at rest and after a push, the
# remote car of a multi-car race, recovery from the roof and its limits.
grolvane_add_test(grolvane_physics_sway_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwayTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
