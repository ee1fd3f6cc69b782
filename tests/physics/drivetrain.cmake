# Drivetrain: engine, clutch, gearbox and differential tree over many
# sub-steps of a hand-built car with straight-line curves; splits, locks,
# the automatic clutch, remote cars and degenerate setups.
grolvane_add_test(grolvane_physics_drivetrain_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DrivetrainTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
