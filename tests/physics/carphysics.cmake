# The car physics object: construction, destruction, snapshots and the
# layout of the replay image, on a small car built in code.
grolvane_add_test(grolvane_physics_carphysics_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarPhysicsImageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CarPhysicsSnapshotTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
