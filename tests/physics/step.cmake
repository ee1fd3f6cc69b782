# The fixed step on a flat hand-made ground, with a recording sound manager,
# a car object double and scripted terrain objects.
grolvane_pending_except(step_pending audio car car_meshes replay terrain_objects)
grolvane_add_test(grolvane_physics_step_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhysicsStepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${step_pending} "$<LINK_GROUP:RESCAN,${GROLVANE_GAME_LIB_LIST}>")
grolvane_add_test(grolvane_physics_samplecar_step_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarStepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${step_pending} "$<LINK_GROUP:RESCAN,${GROLVANE_GAME_LIB_LIST}>")
grolvane_add_test(grolvane_physics_samplecar_driving_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarDrivingTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${step_pending} "$<LINK_GROUP:RESCAN,${GROLVANE_GAME_LIB_LIST}>")
