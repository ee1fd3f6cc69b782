# Per-frame entry points: the catch-up of fixed steps under a fake clock
# (tick wrap, stall bound), the control inputs and the drawing pose.
grolvane_add_test(grolvane_physics_entry_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhysicsEntryTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
