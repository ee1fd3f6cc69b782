# Tyre model: single wheels of a hand-built car in the air and on flat
# ground, drive against the gear, the brake limiter, grip and the friction
# ellipse, degenerate setups.
grolvane_add_test(grolvane_physics_tyre_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TyreTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
