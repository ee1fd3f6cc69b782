# Rigid body: placement on hand-built ground, transforms, impulses, the
# integration's guards and repeatability, the segment-triangle test.
grolvane_add_test(grolvane_physics_rigidbody_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigidBodyTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
