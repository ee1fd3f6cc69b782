# The fixed step on a flat hand-made ground, with a recording sound manager,
# a car object double and scripted terrain objects.
grolvane_add_test(grolvane_physics_step_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhysicsStepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_physics_samplecar_step_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarStepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_physics_samplecar_driving_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarDrivingTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SampleCarPaceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SampleCarStraightsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
