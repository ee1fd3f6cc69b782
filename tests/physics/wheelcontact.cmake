# Wheel ground contact and suspension: the tyre against faces, edges,
# corners and capsules, the averaged contact on hand-built ground, spring,
# damper and wear, the axle of a pair and the wheel's drawing matrix.
grolvane_add_test(grolvane_physics_wheelcontact_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WheelContactTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
